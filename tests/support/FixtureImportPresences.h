#pragma once
// The small school of ElevesFixture with school year 2025 loaded into a
// shared state, care bands fit for the attendance import, and the import's
// folders in a temporary installation configuration.
#include "ElevesFixture.h"
#include "FixtureGarderie.h"

#include "core/model/Kalistra_Global.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace FixtureImportPresences {

// Monday to Friday: morning care 07:00-11:00, noon care 11:30-13:30, evening
// care 15:30-18:00, study 15:30-16:30, meals 11:30-13:30.
std::vector<FixtureGarderie::TBande> Bandes();

void FixeParametre(TestDatabase &db, int numero, const QString &valeur);
// Settings 27 = annee (and any set before), then the year's collections into g,
// with the bands above as the care tariffs.
void ChargeAnnee(TestDatabase &db, TGlobalVar &g, int annee = 2025);

// "eleve;type;yyyymmdd;hh:nn:ss.ffff;hh:nn:ss.ffff;site"
QString Decrit(const TPresence &p);
// Every row of PRESENCES in that form, by day, entry, exit and pupil.
QStringList RelevesEnBase(TestDatabase &db);

QString Ecrit(const QString &chemin, const QByteArray &contenu);
QByteArray Lit(const QString &chemin);

// A temporary installation configuration (SCOLARO_CONF) naming the attendance
// folders and a temporary folder for the scanner's copy; put back when it goes.
struct Dossiers
{
    Dossiers();
    ~Dossiers();
    QTemporaryDir Racine;
    QString Presences;  // archives
    QString Traitement; // files taken from the server
    QString Temp;       // the shared state's temporary folder
    QString Conf;
    QByteArray AncienneConf;
    // The archives in the folder, by name.
    QStringList Archives() const;
};

} // namespace FixtureImportPresences
