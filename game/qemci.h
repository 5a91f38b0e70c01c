// Place and slide media: the command strings that open, play, stop and close the place's
// background media ("midiaLugar") and the current slide media item ("midiaSlide").
#pragma once

#include <string_view>

namespace qemci {

// Sends Command to the media layer; its error code (0 = success).
int SendMciCommand(std::string_view Command);

// Opens and plays a place's media file without waiting; failures are ignored.
void PlayPlaceMedia(std::string_view FileName);
// Begins loading a place's media file, so that PlayPlaceMedia of it later starts at once.
void PreloadPlaceMedia(std::string_view FileName);
// "stop midiaLugar", then "close midiaLugar".
void StopPlaceMedia();

// Opens one slide media item (a video is shown in the console window) and plays it with an end
// notice; SlideMediaPlaying is true until it ends, is stopped or fails to open.
void PlaySlideMedia(std::string_view FileName);
void StopSlideMedia();
bool SlideMediaPlaying();

void ResetForTests();

}  // namespace qemci
