// The two routines that draw a slide's overlay preview on the preview screen, for the
// slide `CurSlide`: its picture, centred as the show centres it, and its text label,
// placed from its overlay record as the show places the text.
#pragma once

#include "platform/errors/errors.h"

#include <cstdint>

namespace morlo::setup {

class frmOvlDisp;

enum class LoadMode : int16_t {
    Preview = 0,  // the preview screen loads itself
    Options = 1,  // the options window asks for another slide: it is closed, the preview locked
};

// A picture that cannot be loaded stops the routine after the help line has named the
// file, with the display hidden; the failure is returned to the caller's handler.
platform::errors::Code LoadSlideImage(frmOvlDisp& preview, LoadMode mode);

// Caption, font, colour and place of the label from the slide's record; a value the
// label cannot take leaves that attribute as it was, an unknown position its place.
void PlaceOverlay(frmOvlDisp& preview);

}  // namespace morlo::setup
