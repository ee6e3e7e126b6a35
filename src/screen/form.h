// Bevelled boxes, the field mark, the form with its buttons, and the parameter-set display.
#pragma once

#include <array>
#include <string>

#include "platform/console/int16.h"

namespace plx {

// [1] "Sun" ... [7] "Sat": the day labels, refilled by each DrawForm.
extern std::array<std::string, 8> dayNames;

void DrawSunkenBox(const Int16& row, const Int16& column, const Int16& width, const Int16& height,
                   const Int16& fillColour);
void DrawRaisedBox(const Int16& row, const Int16& column, const Int16& width, const Int16& height,
                   const Int16& fillColour);
void DrawFieldMark(const Int16& row, const Int16& column, const Int16& colour);

void DrawForm(const Int16& fillColour, const Int16& boxHeight);
void DrawButtons(const bool& keyboardStyle);
void ShowParameterSet();

}  // namespace plx
