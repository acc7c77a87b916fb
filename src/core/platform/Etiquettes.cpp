/*
 * Turns a label file into a TModeleEtiquette, lets a caller fill its objects, and passes the
 * result to a printing output. TLecteurEtiquette parses the XML in one forward pass and throws
 * EEtiquette at the first fault, so a model is returned only after the whole label element has
 * been read. TMoteurEtiquettes holds one such model at a time: Ouvre loads it, TrouveObjet gives a
 * handle, Objet turns the handle into an object to modify, and Imprime sends the model as it then
 * stands. The flag m_ouverte guards these steps, so Ouvre has to succeed before the others can be
 * useful.
 */
#include "core/platform/Etiquettes.h"

#include "core/platform/LecteurXml.h"

#include <QFile>
#include <QSet>

void TObjetEtiquette::FixeTexte(const QString &texte)
{
    if (Type != TType::Texte)
        throw EEtiquette(QStringLiteral("L'objet \"%1\" du modèle d'étiquette n'est pas un texte.").arg(Nom));
    Texte = texte;
}

void TObjetEtiquette::FixeCodeBarre(const QString &donnees)
{
    // Both kinds of object keep their content in Texte, so this check is what stops a plain text
    // from being replaced by barcode data.
    if (Type != TType::CodeBarre)
        throw EEtiquette(QStringLiteral("L'objet \"%1\" du modèle d'étiquette n'est pas un code à barres.").arg(Nom));
    Texte = donnees;
}

namespace {

class TLecteurEtiquette : public TLecteurXml
{
public:
    TLecteurEtiquette(QIODevice &flux, const QString &chemin) : TLecteurXml(flux), m_chemin(chemin) {}

    TModeleEtiquette Lit()
    {
        TModeleEtiquette e;
        // A false return can mean malformed XML or no root element at all; the parser's own
        // message is preferred when it has one.
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("label"))
            Erreur(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("l'élément <label> est attendu"));
        e.Nom = Attr(QStringLiteral("name"));
        e.Taille = QSizeF(Mm(QStringLiteral("width"), 0), Mm(QStringLiteral("height"), 0));
        if (e.Taille.width() <= 0 || e.Taille.height() <= 0)
            Erreur(QStringLiteral("la largeur et la hauteur de l'étiquette sont obligatoires"));
        QSet<QString> noms;
        // Each call moves to the next child only because LitObjet leaves the parser on the end tag
        // of the element it read. The loop also stops on a parse error, which looks the same as
        // the end of the label until hasError is tested below.
        while (m_xml.readNextStartElement()) {
            TObjetEtiquette o = LitObjet();
            // Unnamed objects may be repeated, as fixed text needs no handle. Two objects both
            // named "NomEleve" are refused, since TrouveObjet could reach only the first.
            if (!o.Nom.isEmpty() && noms.contains(o.Nom))
                Erreur(QStringLiteral("l'objet \"%1\" est défini deux fois").arg(o.Nom));
            noms.insert(o.Nom);
            e.Objets.push_back(std::move(o));
        }
        if (m_xml.hasError())
            Erreur(m_xml.errorString());
        return e;
    }

private:
    // Being noreturn, it lets the parsing code go on after a check without a fallback value. The
    // line reported is where the parser stands when the fault is noticed.
    [[noreturn]] void Erreur(const QString &quoi) override
    {
        throw EEtiquette(QStringLiteral("Fichier d'étiquette \"%1\", ligne %2 : %3.")
                             .arg(m_chemin).arg(m_xml.lineNumber()).arg(quoi));
    }

    TObjetEtiquette LitObjet()
    {
        TObjetEtiquette o;
        const QString element = m_xml.name().toString();
        if (element == QLatin1String("text"))
            o.Type = TObjetEtiquette::TType::Texte;
        else if (element == QLatin1String("barcode"))
            o.Type = TObjetEtiquette::TType::CodeBarre;
        else
            Erreur(QStringLiteral("élément <%1> inattendu (text ou barcode)").arg(element));
        o.Nom = Attr(QStringLiteral("name"));
        o.Rect = QRectF(Mm(QStringLiteral("x"), 0), Mm(QStringLiteral("y"), 0), Mm(QStringLiteral("w"), 0),
                        Mm(QStringLiteral("h"), 0));
        // Without this test a missing font attribute could replace the Arial set by the
        // structure's initialiser.
        if (A(QStringLiteral("font")))
            o.Police = Attr(QStringLiteral("font"));
        o.Taille = Nombre(QStringLiteral("size"), o.Taille, 0, PointsMax);
        o.Gras = Booleen(QStringLiteral("bold"), false);
        o.Italique = Booleen(QStringLiteral("italic"), false);
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
        // Lower-casing makes "Right" and "right" equal; an unknown word is an error rather than a
        // silent left alignment.
        const QString ha = Attr(QStringLiteral("align"), QStringLiteral("left")).toLower();
        if (ha == QLatin1String("left")) h = Qt::AlignLeft;
        else if (ha == QLatin1String("center")) h = Qt::AlignHCenter;
        else if (ha == QLatin1String("right")) h = Qt::AlignRight;
        else Erreur(QStringLiteral("alignement \"%1\" inconnu").arg(ha));
        const QString va = Attr(QStringLiteral("valign"), QStringLiteral("center")).toLower();
        if (va == QLatin1String("top")) v = Qt::AlignTop;
        else if (va == QLatin1String("center")) v = Qt::AlignVCenter;
        else if (va == QLatin1String("bottom")) v = Qt::AlignBottom;
        else Erreur(QStringLiteral("alignement \"%1\" inconnu").arg(va));
        // One horizontal and one vertical flag are joined: align="right" with valign="top" gives
        // AlignRight | AlignTop.
        o.Alignement = h | v;
        if (o.Type == TObjetEtiquette::TType::CodeBarre) {
            o.Symbologie = Attr(QStringLiteral("type")).toLower();
            if (o.Symbologie != QLatin1String("codabar") && o.Symbologie != QLatin1String("code39"))
                Erreur(QStringLiteral("code à barres \"%1\" inconnu (codabar ou code39)").arg(o.Symbologie));
            o.Texte = Attr(QStringLiteral("data"));
            o.TexteLisible = Booleen(QStringLiteral("showText"), true);
            // The content comes from attributes here, so anything nested is skipped, which also
            // brings the parser to the end tag that the loop in Lit relies on.
            m_xml.skipCurrentElement();
        } else {
            // Reads up to the end tag, dropping the text of nested elements. Trimming removes the
            // line breaks and indentation around the text, and with them any intended leading or
            // trailing spaces.
            o.Texte = m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        }
        return o;
    }

    QString m_chemin;
};

} // namespace

TModeleEtiquette TModeleEtiquette::Lit(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        throw EEtiquette(QStringLiteral("Le fichier d'étiquette \"%1\" ne peut pas être lu : %2.").arg(chemin, f.errorString()));
    return TLecteurEtiquette(f, chemin).Lit();
}

TMoteurEtiquettes::TMoteurEtiquettes(std::unique_ptr<TSortieEtiquettes> sortie) : m_sortie(std::move(sortie)) {}

TMoteurEtiquettes::~TMoteurEtiquettes() = default;

void TMoteurEtiquettes::Ouvre(const QString &chemin)
{
    // Cleared before reading so that a failed load leaves no label open, instead of letting the
    // caller print the previous one by mistake.
    m_ouverte = false;
    m_etiquette = TModeleEtiquette::Lit(chemin);
    m_ouverte = true;
}

// The handle is the object's position plus one, which frees 0 to mean "absent": the third object
// gets 3. Names are compared with case. A handle is tied to no particular label, so it must be
// looked up again after each Ouvre.
int TMoteurEtiquettes::TrouveObjet(const QString &nom) const
{
    if (!m_ouverte)
        return 0;
    for (size_t i = 0; i < m_etiquette.Objets.size(); ++i)
        if (m_etiquette.Objets[i].Nom == nom)
            return int(i) + 1;
    return 0;
}

// Accepts handles from 1 to the number of objects, so the 0 of a failed search throws here. The
// reference points into the model's vector and must not be kept across another Ouvre.
TObjetEtiquette &TMoteurEtiquettes::Objet(int poignee)
{
    if (!m_ouverte || poignee < 1 || poignee > int(m_etiquette.Objets.size()))
        throw EEtiquette(QStringLiteral("L'objet %1 n'existe pas dans le modèle d'étiquette.").arg(poignee));
    return m_etiquette.Objets[size_t(poignee) - 1];
}

void TMoteurEtiquettes::Imprime(const QString &imprimante, const QString &port, int copies, int dialogue)
{
    if (!m_ouverte)
        throw EEtiquette(QStringLiteral("Aucun modèle d'étiquette n'est ouvert."));
    if (dialogue != 0)
        throw EEtiquette(QStringLiteral("L'impression d'étiquettes ne propose pas de dialogue d'impression."));
    // Asking for no copies is not an error and returns quietly, even without an output; a closed
    // label or a dialogue request has already thrown by then.
    if (copies < 1)
        return;
    if (!m_sortie)
        throw EEtiquette(QStringLiteral("Aucune imprimante d'étiquettes n'est installée."));
    m_sortie->Imprime(m_etiquette, imprimante, port, copies);
}

namespace Etiquettes {

// For "Etiq on USB001" the separator is at 4, so the name is the first 4 characters and the port
// starts at 4 + 4 = 8, "USB001". With "A on B on C" the port is "B on C".
TImprimante CoupeEntree(const QString &entree)
{
    const QString separateur = QStringLiteral(" on ");
    const int pos = entree.indexOf(separateur);
    if (pos < 0)
        return {entree, QString()};
    return {entree.left(pos), entree.mid(pos + separateur.size())};
}

} // namespace Etiquettes
