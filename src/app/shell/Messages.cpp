#include "app/shell/Messages.h"

#include <QHash>
#include <vector>

namespace {
// The list of forms: an entry number for each form, in creation order. Entry
// numbers are never reused, so a form created during a broadcast at the
// address of one destroyed during it is not taken for that one.
struct TListeFormes
{
    quint64 prochain = 1;
    std::vector<quint64> ordre;
    QHash<quint64, TRecepteurMessages *> formes;
};

TListeFormes &liste()
{
    static TListeFormes l;
    return l;
}

template<typename F>
void diffuse(F &&livre)
{
    // The forms are taken once; each is looked up again just before its turn.
    const std::vector<quint64> cliche = liste().ordre;
    for (quint64 numero : cliche)
        if (TRecepteurMessages *forme = liste().formes.value(numero))
            livre(*forme);
}
} // namespace

TRecepteurMessages::TRecepteurMessages()
{
    TListeFormes &l = liste();
    m_numero = l.prochain++;
    l.ordre.push_back(m_numero);
    l.formes.insert(m_numero, this);
}

TRecepteurMessages::~TRecepteurMessages() { QuitteListeFormes(); }

void TRecepteurMessages::QuitteListeFormes()
{
    if (m_numero == 0)
        return;
    TListeFormes &l = liste();
    l.formes.remove(m_numero);
    std::erase(l.ordre, m_numero);
    m_numero = 0;
}

void TRecepteurMessages::RecoitMessage(int numero)
{
    switch (numero) {
    case MSG_ENREGISTRER: MsgEnregistrer(); break;
    case MSG_SUPPRIMER: MsgSupprimer(); break;
    case MSG_MODIFIER: MsgModifier(); break;
    case MSG_NOUVEAU: MsgNouveau(); break;
    case MSG_ELEVE_RADIE: MsgEleveRadie(); break;
    case MSG_ELEVE_CHANGE: MsgEleveChange(); break;
    case MSG_CLASSE_CHANGE: MsgClasseChange(); break;
    case MSG_IMPRIMER: MsgImprimer(); break;
    case MSG_IMPLANTATIONS_CHANGE: MsgImplantationsChange(); break;
    default: break; // 6033 and 6034 carry a record; other numbers have no handler
    }
}

void BroadcastMessage(int numero)
{
    diffuse([numero](TRecepteurMessages &f) { f.RecoitMessage(numero); });
}

void BroadcastMessageRecord(const TPrintWizardRequest &requete)
{
    diffuse([&requete](TRecepteurMessages &f) {
        const TPrintWizardRequest copie = requete;
        if (copie.Msg == MSG_ASSISTANT_IMPRESSION)
            f.MsgAssistantImpression(copie);
    });
}

int NombreFormesMessages() { return int(liste().ordre.size()); }
