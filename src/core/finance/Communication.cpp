/*
 * Builds and reads the twelve-digit payment references, framed as +++ddd/dddd/ddddd+++, that tie a
 * payment to a pupil. Writing assembles a ten-digit base, appends a two-digit modulo 97 key and
 * adds the frame; unusable input gives an empty string. Two layouts share this form: pupil, month,
 * year, type, or type, pupil, year. Reading tidies or extracts the text, then decodes the digits
 * by position. The digits do not say which layout they follow, so the caller must choose the
 * matching decoder.
 */
#include "core/finance/Communication.h"

#include "core/model/Classe_Eleve.h"
#include "core/platform/Interaction.h"
#include "core/toolbox/ToolBox.h"

namespace {
// Both layouts count on this width to reach ten digits, and the decoders read fixed positions, so
// it cannot change alone.
constexpr int kChiffresEleve = 5;

// True for an empty text, so callers check the length as well. Only 0 to 9 pass, not the digits of
// other scripts.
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
    // The field width is a minimum and cuts nothing: 123 gives 00123, but 100000 keeps six digits
    // and is refused here.
    if (numero.size() > kChiffresEleve) {
        Interaction::Courante().Avertissement(Communication::MessageIdentifiantTropGrand());
        return {};
    }
    return numero;
}

// A base that is not ten digits gives an empty string in the first step, which the second turns
// into an empty string again.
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

// The key runs from 1 to 97, never 0: a base divisible by 97 gets 97.
int CleModulo97(qint64 base)
{
    const int reste = int(base % 97);
    return reste == 0 ? 97 : reste;
}

// For example 0012309247 leaves 44 when divided by 97, which gives 001230924744. A key below 10 is
// padded with a zero.
QString ChiffresAvecCle(const QString &base)
{
    if (base.size() != 10 || !queDesChiffres(base))
        return {};
    return base + QStringLiteral("%1").arg(CleModulo97(base.toLongLong()), 2, 10, QLatin1Char('0'));
}

// Cuts the digits 3, 4 and 5: 001230924744 becomes +++001/2309/24744+++.
QString EncadreCommunication(const QString &douzeChiffres)
{
    if (douzeChiffres.size() != 12 || !queDesChiffres(douzeChiffres))
        return {};
    return QStringLiteral("+++") + douzeChiffres.left(3) + QLatin1Char('/') + douzeChiffres.mid(3, 4)
         + QLatin1Char('/') + douzeChiffres.mid(7, 5) + QStringLiteral("+++");
}

// Takes the third and fourth digits, so it expects a four-digit year: 2024 gives 24.
QString ChiffresAnnee(int annee)
{
    return QString::number(annee).mid(2, 2).rightJustified(2, QLatin1Char('0'));
}

// Pupil 123, month 9, year 2024 and type 7 make the base 00123 09 24 7. The range checks keep
// month and type within their two digits and one digit.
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

// The other layout: type, 0, pupil, 0, year. Type 3, pupil 123 and 2024 give 3000123024, then key
// 33. With sansAnnee the year digits are 00.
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

// ------------------------------------------------------------ reading side

namespace {
const QString TROIS_PLUS = QStringLiteral("+++");

// The number the digits at positions debut..fin (1-based) write; -1 when one
// of them is not a digit or the text is too short.
int chiffres(const QString &texte, int debut, int fin)
{
    const QString t = texte.mid(debut - 1, fin - debut + 1);
    return t.size() == fin - debut + 1 && queDesChiffres(t) ? t.toInt() : -1;
}

QString sansBarres(const QString &contenu)
{
    QString s = contenu;
    s.remove(QLatin1Char('/'));
    return s;
}
} // namespace

// Plus signs and slashes are dropped wherever they stand, so this checks the digits and the key,
// not the frame.
bool EstCommunicationStructuree(const QString &texte)
{
    QString s = texte;
    s.remove(QLatin1Char('+'));
    s.remove(QLatin1Char('/'));
    if (s.size() != 12 || !IsDigitsOnly(s))
        return false;
    // "00" stands for a remainder of 0 as well as the "97" the writers use.
    const int cle = Communication::CleModulo97(s.left(10).toLongLong());
    const int b = s.mid(10, 2).toInt();
    return b == cle || (b == 0 && cle == 97);
}

QString NormaliseCommunication(const QString &texte)
{
    // Two frames run together leave six plus signs, brought back to three.
    QString t = ReplaceAll(texte, QStringLiteral("++++++"), TROIS_PLUS);
    // 20 is the full framed length: 3 + 14 + 3. Such a text is returned without its key being
    // checked.
    if (t.size() == 20)
        return t;
    if (!EstCommunicationStructuree(t))
        return texte;
    const bool barres = t.contains(QLatin1Char('/'));
    const bool plus = t.contains(TROIS_PLUS);
    // Positions count the leading +++: six characters are the frame and three digits, then come
    // four digits, then five with the closing frame.
    auto coupe = [](const QString &s) { return s.left(6) + QLatin1Char('/') + s.mid(6, 4) + QLatin1Char('/') + s.mid(10, 8); };
    if (barres && !plus)
        t = TROIS_PLUS + t + TROIS_PLUS;
    else if (!barres && plus)
        t = coupe(t);
    else if (!barres && !plus)
        t = coupe(TROIS_PLUS + t + TROIS_PLUS);
    return t;
}

void NormaliseCommunications(QStringList &communications)
{
    for (QString &c : communications)
        c = NormaliseCommunication(c);
}

QString ExtraitCommunication(const QString &texte)
{
    const int debut = texte.indexOf(TROIS_PLUS);
    if (debut < 0)
        return {};
    QString reste = texte.mid(debut + 3);
    const int fin = reste.indexOf(TROIS_PLUS);
    if (fin >= 0)
        reste.truncate(fin);
    // 14 is twelve digits and two slashes. Without a closing +++, the whole rest must have that
    // length.
    return reste.size() == 14 ? reste : QString();
}

// The two key digits are not read, nor is the month's range checked. A reference of the other
// layout also decodes: 300012302433 would give pupil 30001, month 23.
std::optional<TCommunicationEleve> DecodeCommunication(const QString &contenu)
{
    const QString s = sansBarres(contenu);
    if (s.size() != 12)
        return std::nullopt;
    TCommunicationEleve c;
    c.Eleve = chiffres(s, 1, 5);
    c.Mois = chiffres(s, 6, 7);
    c.Annee = chiffres(s, 8, 9);
    c.Type = chiffres(s, 10, 10);
    if (c.Eleve < 0 || c.Mois < 0 || c.Annee < 0 || c.Type < 0)
        return std::nullopt;
    return c;
}

// Skips the filler digits at positions 2 and 8: 300012302433 gives type 3, pupil 123, year 24. A
// year of 0 may mean it was written without one.
std::optional<TCommunicationType> DecodeCommunicationType(const QString &contenu)
{
    const QString s = sansBarres(contenu);
    if (s.size() != 12)
        return std::nullopt;
    TCommunicationType c;
    c.Type = chiffres(s, 1, 1);
    c.Eleve = chiffres(s, 3, 7);
    c.Annee = chiffres(s, 9, 10);
    if (c.Type < 0 || c.Eleve < 0 || c.Annee < 0)
        return std::nullopt;
    return c;
}
