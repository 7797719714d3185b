#pragma once

#include <QString>

// The f-number text of a stored aperture value (APEX): "f/" and 1.4142^Av with
// one decimal in the user's locale, a trailing ".0" cut ("f/2", "f/2.8").
QString ApertureToFNumber(double Av);
