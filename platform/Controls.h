// Controls: every kind of control that a window made from a layout offers.
#pragma once

#include "platform/CheckBox.h"
#include "platform/ColourWell.h"
#include "platform/Control.h"
#include "platform/NumberField.h"
#include "platform/PopUpButton.h"
#include "platform/RadioGroup.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
