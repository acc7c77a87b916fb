#include "core/finance/Communication.h"

#include "core/model/Classe_Eleve.h"
#include "core/platform/Interaction.h"

namespace {
constexpr int kChiffresEleve = 5;

bool queDesChiffres(const QString &texte)
{
    for (const QChar c : texte)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The pupil's number on five digits; empty (and the user warned when the
// number is too large) when the pupil cannot have a communication.
QString numeroEleve(const TEleve *eleve)
{
    if (!eleve || eleve->ID < 0)
        return {};
    const QString numero = QStringLiteral("%1").arg(eleve->ID, kChiffresEleve, 10, QLatin1Char('0'));
    if (numero.size() > kChiffresEleve) {
        Interaction::Courante().Avertissement(Communication::MessageIdentifiantTropGrand());
        return {};
    }
    return numero;
}

QString communicationDeBase(const QString &base)
{
    return Communication::EncadreCommunication(Communication::ChiffresAvecCle(base));
}
} // namespace

namespace Communication {
QString MessageIdentifiantTropGrand()
{
    return QStringLiteral("L'identifiant élève est trop grand pour générer une communication structurée !");
}

int CleModulo97(qint64 base)
{
    const int reste = int(base % 97);
    return reste == 0 ? 97 : reste;
}

QString ChiffresAvecCle(const QString &base)
{
    if (base.size() != 10 || !queDesChiffres(base))
        return {};
    return base + QStringLiteral("%1").arg(CleModulo97(base.toLongLong()), 2, 10, QLatin1Char('0'));
}

QString EncadreCommunication(const QString &douzeChiffres)
{
    if (douzeChiffres.size() != 12 || !queDesChiffres(douzeChiffres))
        return {};
    return QStringLiteral("+++") + douzeChiffres.left(3) + QLatin1Char('/') + douzeChiffres.mid(3, 4)
         + QLatin1Char('/') + douzeChiffres.mid(7, 5) + QStringLiteral("+++");
}

QString ChiffresAnnee(int annee)
{
    return QString::number(annee).mid(2, 2).rightJustified(2, QLatin1Char('0'));
}

QString CommunicationEleveAvant(const TEleve *eleve, int mois, int annee, int type)
{
    if (mois < 1 || mois > 12 || type < 0 || type > 9)
        return {};
    const QString numero = numeroEleve(eleve);
    if (numero.isEmpty())
        return {};
    return communicationDeBase(numero + QStringLiteral("%1").arg(mois, 2, 10, QLatin1Char('0'))
                               + ChiffresAnnee(annee) + QString::number(type));
}
} // namespace Communication

QString DonneCommunicationFacture(const TEleve *eleve, int mois, int annee)
{
    return Communication::CommunicationEleveAvant(eleve, mois, annee, Communication::TYPE_FACTURE_SERVICES);
}

QString DonneCommunicationActivites(const TEleve *eleve, int mois, int annee)
{
    return Communication::CommunicationEleveAvant(eleve, mois, annee, Communication::TYPE_FACTURE_ACTIVITES);
}

QString DonneCommunicationProvision(const TEleve *eleve, int type, int anneeScolaire, bool sansAnnee)
{
    if (type < 0 || type > 9)
        return {};
    const QString numero = numeroEleve(eleve);
    if (numero.isEmpty())
        return {};
    const QString annee = sansAnnee ? QStringLiteral("00") : Communication::ChiffresAnnee(anneeScolaire);
    return communicationDeBase(QString::number(type) + QLatin1Char('0') + numero + QLatin1Char('0') + annee);
}
