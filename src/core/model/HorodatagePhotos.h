#pragma once
// The stamp of the last change of a pupil photo (the photo time-stamp
// setting): the tablet synchronisation sends the photos again whenever it
// differs from the one it last sent.
#include <QDateTime>
#include <QString>

class TParametres;

// The moment as a day number of the former program (days since 30 December
// 1899, the time of day as the fraction) with four decimals and "." as the
// decimal mark whatever the locale of the workstation: "45678.5000".
QString TexteHorodatagePhotos(const QDateTime &instant);

// Stamps the setting with the clock's now and saves the settings. The new
// stamp always differs from the one stored: a second photo changed within the
// same ten-thousandth of a day (8.64 s) moves it on by one, so that a
// synchronisation run in between cannot miss it. Throws EDistributor when the
// settings cannot be saved.
void HorodatePhotos(TParametres &parametres);
