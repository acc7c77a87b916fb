#pragma once
// The general number format of the canteen screens: at most 15 significant
// digits, no trailing zeros, no thousands separator and a decimal comma,
// whatever the locale of the workstation ("12,5", "3", "0,01"). A sum of cent
// coins built in floating point (0.1 + 0.2) shows as "0,3", never with the
// binary noise of its last digits. Beyond 15 digits before the comma, or
// below 0,00001, the value is written with an exponent ("1,5E15", "1E-6").
#include "core/model/Money.h"

#include <QString>

QString FormatGeneral(double valeur);
// The same for an exact amount: the digits are the amount's own.
QString FormatGeneral(TMoney montant);
