#pragma once
// The pupil record's identification documents: pupil labels printed straight
// on the label printer, the Xerox DocuCard badge, and the identification
// lists by class (normal and large format).
//
// Struck-off pupils: the badges and the lists leave them out when the list
// holds more than one pupil (a struck-off pupil chosen alone is printed); the
// labels always leave them out.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TConstructionDocument;
class TEleve;
class TFrmSignaletique;
class TMoteurEtiquettes;

// Plugs the documents into the screen's print list.
void AjouteDocumentsIdentification(TFrmSignaletique &ecran);

// Label kinds: 1 "EtiquetteEleve-99012.label" (89 x 36 mm), 2 "EtiquetteEleve-11352.label" (54 x 25 mm).
void ImprimeEtiquettesDymo(TFrmSignaletique &ecran, const QList<TEleve *> &eleves, int type);
void ImprimeBadgesXerox(TFrmSignaletique &ecran, const QList<TEleve *> &eleves);
void ImprimeListeCodesBarres(TFrmSignaletique &ecran, const QList<TEleve *> &eleves);
void ImprimeListeCodesBarresLarge(TFrmSignaletique &ecran, const QList<TEleve *> &eleves);
// The badges' data, also that of the card badge: a top record per printed
// pupil (NomEleve, PrenomEleve, Classe, Matricule without "-") and the
// variable TypeCodeBar (setting 28).
void RemplitBadges(TConstructionDocument &doc, const QList<TEleve *> &eleves);

// The label state the screen keeps while it lives (a child object of the
// screen, made by AjouteDocumentsIdentification): the engine, created at the
// first label print, and where the label files are read and the engine made.
class TEtiquettesSignaletique : public QObject
{
    Q_OBJECT
public:
    explicit TEtiquettesSignaletique(QObject *ecran);
    ~TEtiquettesSignaletique() override;
    static TEtiquettesSignaletique *De(TFrmSignaletique &ecran);

    std::unique_ptr<TMoteurEtiquettes> MoteurEtiquettes;
    // The folder of the label files: the program's folder.
    QString Dossier;
    // Makes the engine (by default on this workstation's printers); nullptr
    // when it cannot be made.
    std::function<std::unique_ptr<TMoteurEtiquettes>()> CreeMoteur;
    // The printer list and the entry in use (by default the system's).
    std::function<QString()> EntreeImprimante;
};
