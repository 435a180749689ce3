#pragma once
// The state of one order line of the orders base's TRF_CMD: its product, the supplementation it
// carries, the mineral mixed into it, whether the order-processing program has fully analysed it,
// and what the label platform's exchange folder says of its label: the trace copy of the request
// (in/trace/<month>/) and the answer (out/<month>/). While the line is not analysed its factory
// formula codes can be corrected. Every value a statement needs is bound; names read from the
// orders base are compared with the folder's file names, never used as patterns or paths.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace supplementation {

struct Etat_commande {
    QString commande;  // as typed
    QString ligne;
    QString usine;  // USI
    QDateTime date;
    QString code;  // ART
    QString libelle;
    QString frm;
    QString cod_art_usi;
    QString quantite;
    QString supplementation;  // SPL ("" for none)
    QString nom_supplementation;
    QString date_creation;  // of the supplemented formula, dd/mm/yyyy ("" when none)
    bool minerale = false;
    QString code_mineral;
    QString libelle_mineral;
    QString quantite_mineral;
    bool analysee = false;  // ETAT_TRF_ORBEN "1"
    // The two label lines; nothing when the platform's trace folder cannot be found.
    std::optional<QString> demande_etiquette;
    std::optional<QString> retour_etiquette;
};

enum class Lecture_commande { Echec, Introuvable, Trouvee };
// Reads the order line and what goes with it. Echec after a message when the orders base cannot
// be opened or refuses the query.
Lecture_commande Lit_etat_commande(const QString& commande, const QString& ligne, Etat_commande& etat);

// The label lines of the order as the exchange folder `tavlin` of the site `site` shows them:
// a supplemented line is looked for as site_ART+SPL..., then site_ARTSPL...; a mineral order as
// site_CM<order><line on 2 digits>... in the month of the order, then in the month 15 days later.
void Lit_etat_etiquette(const QString& tavlin, const QString& site, Etat_commande& etat);

// The first file (by name) of `dossier` whose name begins with `debut` and ends with ".xml", in
// any case; "" when there is none or no such folder.
QString Premier_fichier_echange(const QString& dossier, const QString& debut);

// Why the formula codes typed cannot be saved ("" when they can), trimmed first.
QString Refus_codes_formule(const QString& frm, const QString& cod_art_usi);

enum class Issue_correction { Refusee, Abandonnee, Echec, Analysee, Faite };
// Saves the factory formula codes of the order line after the question, each refusal and failure
// told to the user; "Données enregistrées dans QIR !" once saved. Only a line the order program has
// not analysed is changed: one it analysed meanwhile (while the question waited) keeps the codes it
// was analysed on, and the user is told so (Analysee).
Issue_correction Corrige_codes_formule(const QString& commande, const QString& ligne, const QString& frm,
                                       const QString& cod_art_usi);

}  // namespace supplementation
