// Controls: every kind of control that a window made from a layout offers.
#pragma once

#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ColourWell.h"
#include "ui/Control.h"
#include "ui/NumberField.h"
#include "ui/PopUpButton.h"
#include "ui/RadioGroup.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
