/*
 * Composes one caption from a length and a time, each in two-decimal scientific notation.
 */
#include "views/mainformport.h"

#include "platform/conversions.h"

std::string timeLabelCaption(double elapsedLength, double elapsedSeconds)
{
    std::string text = Format(elapsedLength, "0.00E-00 nm");
    text += " / ";
    text += Format(elapsedSeconds, "0.00E-00");
    text += " sec";
    return text;
}
