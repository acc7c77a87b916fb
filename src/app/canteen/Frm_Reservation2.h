#pragma once
// The current meal-order screen: "Repas", "Soupe" and "Sandwich" for the
// pupils of a class, the meal account checked before a hot meal or a soup.
#include "app/canteen/Frm_Reservation.h"

class TFrmReservation2 : public TFrmReservationCommune
{
    Q_OBJECT
public:
    explicit TFrmReservation2(QWidget *parent = nullptr);
};
