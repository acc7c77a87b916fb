/*
 * Selects the current variant of the shared meal-order screen; everything else comes from the base
 * class.
 */
#include "app/canteen/Frm_Reservation2.h"

TFrmReservation2::TFrmReservation2(QWidget *parent) : TFrmReservationCommune(TVarianteReservation::Actuelle, parent) {}
