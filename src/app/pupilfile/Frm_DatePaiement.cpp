/*
 * Offers a date field set seven days after today and hands back whatever it holds when asked.
 */
#include "app/pupilfile/Frm_DatePaiement.h"

#include "app/ui/DialogHelpers.h"
#include "core/platform/Horloge.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFrmDatePaiement::TFrmDatePaiement(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDatePaiement"));
    setWindowTitle(QStringLiteral("Introduire la date de paiement"));
    FixeFondDialogue(*this);

    auto *l = new QVBoxLayout(this);
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(new QLabel(QStringLiteral("Date de paiement :"), this));
    dtDatePaiement = new QDateEdit(this);
    dtDatePaiement->setObjectName(QStringLiteral("dtDatePaiement"));
    dtDatePaiement->setCalendarPopup(true);
    dtDatePaiement->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Set here too, so that DatePaiement has a value before the first display. On 28 January this
    // gives 4 February.
    dtDatePaiement->setDate(Horloge::Aujourdhui().addDays(7));
    ligne->addWidget(dtDatePaiement, 1);
    l->addLayout(ligne);

    l->addLayout(BoutonsValiderAnnuler(*this, btnValider, btnAnnuler));
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored; they are skipped so that a date already typed is kept. Any other showing replaces the
// date, even one set by the caller beforehand.
void TFrmDatePaiement::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A week from today, whenever it is shown.
    if (!event->spontaneous())
        dtDatePaiement->setDate(Horloge::Aujourdhui().addDays(7));
}

QDate TFrmDatePaiement::DatePaiement() const { return dtDatePaiement->date(); }
