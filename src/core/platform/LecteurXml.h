#pragma once
// The base of the readers of our declarative XML files (report templates,
// label files): attributes read as texts, numbers and yes/no, every mistake
// reported through the reader's own Erreur, which names its file and line.
#include <QIODevice>
#include <cmath>
#include <QString>
#include <QXmlStreamReader>

class TLecteurXml
{
protected:
    explicit TLecteurXml(QIODevice &flux) : m_xml(&flux) {}
    virtual ~TLecteurXml() = default;

    // Raises the reader's exception; `quoi` says what is wrong.
    [[noreturn]] virtual void Erreur(const QString &quoi) = 0;

    QString Attr(const QString &nom, const QString &defaut = QString()) const
    {
        const auto a = m_xml.attributes();
        return a.hasAttribute(nom) ? a.value(nom).toString() : defaut;
    }
    bool A(const QString &nom) const { return m_xml.attributes().hasAttribute(nom); }
    double Nombre(const QString &nom, double defaut)
    {
        if (!A(nom))
            return defaut;
        bool ok = false;
        const double v = Attr(nom).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) // "nan" and "inf" read as numbers
            Erreur(QStringLiteral("l'attribut %1=\"%2\" n'est pas un nombre").arg(nom, Attr(nom)));
        return v;
    }
    // A number within [min, max]. The bounds keep every later conversion to an
    // integer defined and every loop over a count short: a file asking for a
    // billion boxes or a text of 1e30 points is refused, naming the attribute.
    double Nombre(const QString &nom, double defaut, double min, double max)
    {
        const double v = Nombre(nom, defaut);
        if (A(nom) && !(v >= min && v <= max))
            Erreur(HorsLimites(nom, Attr(nom), min, max));
        return v;
    }
    // Ten metres is beyond any sheet or roll; a thousand points beyond any letter.
    static constexpr double MmMax = 10000;
    static constexpr double PointsMax = 1000;
    // A position or a length in millimetres.
    double Mm(const QString &nom, double defaut) { return Nombre(nom, defaut, -MmMax, MmMax); }
    int Entier(const QString &nom, int defaut, int min, int max) { return int(Nombre(nom, defaut, min, max)); }
    static QString HorsLimites(const QString &nom, const QString &valeur, double min, double max)
    {
        return QStringLiteral("l'attribut %1=\"%2\" doit être compris entre %3 et %4")
            .arg(nom, valeur, QString::number(min), QString::number(max));
    }
    bool Booleen(const QString &nom, bool defaut)
    {
        if (!A(nom))
            return defaut;
        const QString v = Attr(nom).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        Erreur(QStringLiteral("l'attribut %1=\"%2\" n'est ni true ni false").arg(nom, Attr(nom)));
        return defaut; // Erreur does not return
    }

    QXmlStreamReader m_xml;
};
