# The user's guide as plain text for any editor and screen reader: Markdown's heading marks,
# code fences and backquotes are dropped, and code lines are indented instead.
# Usage: awk -v out=manual.txt -f to_text.awk manual.md
/^```/ { code = !code; next }
code { print "    " $0 > out; next }
{
  sub(/^#+ /, "")
  gsub(/`/, "")
  print > out
}
