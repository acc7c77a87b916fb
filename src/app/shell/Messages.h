#pragma once
// The form messages: the quick-access bar and the pupil tree announce
// commands and selections by number, delivered to every open form, and each
// form handles the numbers it needs. Delivery is a direct, synchronous call of
// the form's handler, to the forms that exist when the broadcast starts, in
// the order they were created; a form created during a broadcast is not
// visited by it, a form destroyed during it is not touched any more.
#include "app/reports/PrintWizardTypes.h"

#include <QtGlobal>

inline constexpr int MSG_ENREGISTRER = 6024;
inline constexpr int MSG_SUPPRIMER = 6025;
inline constexpr int MSG_MODIFIER = 6026;
inline constexpr int MSG_NOUVEAU = 6027;
inline constexpr int MSG_ELEVE_RADIE = 6028;
inline constexpr int MSG_ELEVE_CHANGE = 6029;
inline constexpr int MSG_CLASSE_CHANGE = 6030;
inline constexpr int MSG_IMPRIMER = 6032;
inline constexpr int MSG_IMPLANTATIONS_CHANGE = 6036;
inline constexpr int MSG_ENVOI_MAIL = 6037; // reserved: nothing sends it

// A form that receives the messages: it is on the list of forms from its
// construction to its destruction. A handler left as it is ignores its message.
class TRecepteurMessages
{
public:
    TRecepteurMessages();
    virtual ~TRecepteurMessages();
    TRecepteurMessages(const TRecepteurMessages &) = delete;
    TRecepteurMessages &operator=(const TRecepteurMessages &) = delete;

    virtual void MsgEnregistrer() {}
    virtual void MsgSupprimer() {}
    virtual void MsgModifier() {}
    virtual void MsgNouveau() {}
    virtual void MsgEleveRadie() {}
    virtual void MsgEleveChange() {}
    virtual void MsgClasseChange() {}
    virtual void MsgImprimer() {}
    virtual void MsgAssistantImpression(const TPrintWizardRequest &) {}
    virtual void MsgResultatImpression(const TPrintWizardResult &) {}
    virtual void MsgImplantationsChange() {}

    // Calls the handler of a message made of its number alone.
    void RecoitMessage(int numero);

protected:
    // Leaves the list of forms at once (a destructor that still has work to do
    // calls it first, so that no broadcast reaches a half-destroyed form).
    void QuitteListeFormes();

private:
    quint64 m_numero = 0;
};

// The message (its number alone) to every form.
void BroadcastMessage(int numero);
// A copy of the request (6033) to every form.
void BroadcastMessageRecord(const TPrintWizardRequest &requete);
// The number of forms on the list (for the tests).
int NombreFormesMessages();
