#pragma once
// The monthly out-of-school care sheet of every pupil, for the month chosen
// on the services page (the screen's MoisChoisi); its data are built by
// RemplitAccueilExtrascolaire (core/model/AccueilExtrascolaire.h).
class TFrmSignaletique;

void ImprimeAccueilExtrascolaire(TFrmSignaletique &ecran);
