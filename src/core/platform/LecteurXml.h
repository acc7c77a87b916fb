#pragma once
// The base of the readers of our declarative XML files (report templates,
// label files): attributes read as texts, numbers and yes/no, every mistake
// reported through the reader's own Erreur, which names its file and line.
#include <QIODevice>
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
        if (!ok)
            Erreur(QStringLiteral("l'attribut %1=\"%2\" n'est pas un nombre").arg(nom, Attr(nom)));
        return v;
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
