#pragma once
// Charging a catalogue fee to pupils: each pupil charged gets one fee line
// referring to the fee, paid (at the fee's cost) or not; a pupil no longer
// charged loses his lines for it. Each pupil's lines are saved on their own,
// as the fee editor goes through them; deleting a fee takes its lines and its
// row in one transaction, so that a fee never disappears while lines still
// count it, and lines never vanish while the fee stays.
#include "core/model/Money.h"
#include "core/platform/Exceptions.h"

#include <QList>
#include <QString>
#include <functional>

class TEleve;
class TEleves;
class TFrais;
class TListeFrais;

struct TEleveCoche
{
    TEleve *Eleve = nullptr;
    bool Paye = false; // the line records the fee's cost as paid
};

// Told before each pupil: the text for the status bar and the progress in percent.
using TProgressionFrais = std::function<void(const QString &texte, int pourcent)>;

// The database still holds lines referring to the fee that the loaded year
// does not hold: nothing was deleted. The message says so.
class ESuppressionFrais : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

// The pupils that lose their line when the fee is saved: the pupils of its
// lines (TFrais::DonneEleves) found among the loaded pupils, that the editor
// shows (montre), and not checked. Each pupil once, in the order of the lines.
// A pupil the editor does not show (struck off, of a class without site)
// keeps his line: nobody could have unchecked it.
QList<TEleve *> ElevesARetirer(TFrais &frais, const TEleves &eleves, const QList<TEleve *> &coches,
                               const std::function<bool(const TEleve *)> &montre);

// The pupils of the fee's lines found among the loaded pupils, each once.
QList<TEleve *> ElevesDuFrais(TFrais &frais, const TEleves &eleves);

// Each pupil of ajouts gets his line for the fee (the one he has, else a new
// one) paid at the fee's cost or cleared; each pupil of retraits loses his
// lines for it. One save per pupil. False when a new line got no key from its
// counter (the user has been told): the pupils before it are stored, the
// others untouched. Throws EDistributor when a pupil's lines cannot be saved;
// the pupils before are stored, that pupil's lines in memory are as stored.
bool AffecteFrais(TFrais &frais, const QList<TEleveCoche> &ajouts, const QList<TEleve *> &retraits,
                  const TProgressionFrais &progression = {});

// Deletes the lines of these pupils for the fee, then the fee row, all in one
// transaction. When anything is refused nothing is deleted and the lines and
// the fee are in memory as stored: ESuppressionFrais when other lines still
// refer to the fee, EDistributor for any other database failure.
void SupprimeFraisEtLignes(TListeFrais &catalogue, TFrais *frais, const QList<TEleve *> &eleves,
                           const TProgressionFrais &progression = {});
