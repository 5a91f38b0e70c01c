# A TCP peer on the loopback address that accepts every connection and never reads, with a
# small receive buffer, so that what is sent to it soon finds no room. Prints its port.
import socket

listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
listener.bind(("127.0.0.1", 0))
listener.listen(4)
print(listener.getsockname()[1], flush=True)
held = []
while True:
    held.append(listener.accept())
