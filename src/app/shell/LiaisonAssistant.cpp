/*
 * Ties the print wizard to the main window and to the shared state. CreePrintWizard returns an
 * object that owns the wizard, fills its lists at creation and again at each AnneeScolaireChargee,
 * and passes print requests on once the current pupil and class are set. Classes travel as text
 * keys, which TrouveClasseParCle turns back into a class of the loaded year.
 */
#include "app/shell/LiaisonAssistant.h"

#include "core/model/Classe_Eleve.h"
#include "app/reports/Frm_PrintWizard.h"
#include "core/model/Kalistra_Global.h"
#include "app/shell/Main.h"
#include "app/shell/Messages.h"

#include <QPointer>

namespace {
// Does not own the wizard: it turns null by itself when the wizard is destroyed, so PrintWizard()
// cannot return a dangling pointer.
QPointer<TFrmPrintWizard> g_assistant;

class TAssistantInscrit : public QObject, public TRecepteurMessages
{
public:
    explicit TAssistantInscrit(TFrmMain &fenetre) : m_assistant(new TFrmPrintWizard(&fenetre))
    {
        g_assistant = m_assistant.get();
        m_assistant->ChargeDonnees(DonneesAssistant(GlobalVar()));
        // With this object as context the connection ends when it is destroyed, so the lambda
        // cannot run on a wizard already gone.
        connect(&fenetre, &TFrmMain::AnneeScolaireChargee, this,
                [this] { m_assistant->ChargeDonnees(DonneesAssistant(GlobalVar())); });
    }
    ~TAssistantInscrit() override { QuitteListeFormes(); }

    void MsgAssistantImpression(const TPrintWizardRequest &requete) override
    {
        // The current pupil and class are those of the moment of the request;
        // the lists, with the user's marks, stay as the last year load left them.
        m_assistant->FixeCourants(GlobalVar().EleveCourant ? GlobalVar().EleveCourant->ID : -1,
                                  CleClasse(GlobalVar().ClasseCourante));
        m_assistant->MsgAssistantImpression(requete);
    }

private:
    std::unique_ptr<TFrmPrintWizard> m_assistant;
};
} // namespace

QString CleClasse(const TClasse *classe)
{
    if (!classe)
        return QString();
    // The separator keeps the parts distinct: "1" with "2A" and "12" with "A" would otherwise both
    // start with "12A". It also means that a real class never has an empty key.
    return classe->CLASSE + QChar(0x1f) + classe->SOUS_CLASSE + QChar(0x1f) + classe->CODE_IMPLANTATION;
}

TClasse *TrouveClasseParCle(const QString &cle)
{
    if (!GlobalVar().Eleves)
        return nullptr;
    for (TClasse *c : GlobalVar().Eleves->Classes())
        if (CleClasse(c) == cle)
            return c;
    return nullptr;
}

TPrintWizardDonnees DonneesAssistant(const TGlobalVar &g)
{
    TPrintWizardDonnees d;
    TEleves *eleves = g.Eleves.get();
    // Without a loaded year the data goes back as constructed, its lists empty.
    if (!eleves)
        return d;
    d.AnneeScolaire = eleves->AnneeScolaire;
    for (int i = 0; i < eleves->Count(); ++i) {
        const TEleve *e = eleves->DonneEleve(i);
        d.Eleves.append({e->ID, e->DonneNomPrenom(), e->DonneLibelleClasse(), e->DonneLibelleImplantation(),
                         CleClasse(e->Classe)});
    }
    for (const TClasse *c : eleves->Classes())
        d.Classes.append({CleClasse(c), c->DonneLibelle(), c->DonneLibelleImplantation()});
    d.EleveCourant = g.EleveCourant ? g.EleveCourant->ID : -1;
    d.ClasseCourante = CleClasse(g.ClasseCourante);
    return d;
}

std::unique_ptr<QObject> CreePrintWizard(TFrmMain &fenetre) { return std::make_unique<TAssistantInscrit>(fenetre); }

TFrmPrintWizard *PrintWizard() { return g_assistant.data(); }
