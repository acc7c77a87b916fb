#include "app/pupilfile/PageSignaletique.h"

#include "app/pupilfile/Frm_Signaletique.h"

TPageSignaletique::TPageSignaletique(TFrmSignaletique &ecran) : QWidget(&ecran), Ecran(ecran) {}
