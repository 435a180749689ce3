#pragma once
// The label of a supplemented formula asked of the label platform. A supplemented formula is a
// base formula with a supplementation added; it has no label of its own in the formulation system:
// the platform computes one from the base formula's label and the supplementation's components.
// The label number, the base's internal version, the base label's release and the supplementation's
// composition it was computed for are recorded on the supplemented formula (VESTRIM_FORM_SUPPL), so
// that later sends reuse the stored label while none has changed.
//
// Each request appends a record to the work folder's trace file MOUCHARD_DEMANDE_ETIQUETTE.TXT.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace label_delivery {

// What a request is about, and what it hands back.
struct Demande_etiquette_supplementee {
    QString base;             // the base formula's number
    QString designateur;      // the base label: its product code (section 10004) or a label version
    QString supplementation;  // the supplementation's code
    QString code_etiquette;   // the supplemented product's management code: its exchange name
    QString nom_produit;      // the supplemented formula's name
    // Only look whether the answer of an earlier request came back: nothing is requested.
    bool verification = false;
    int32_t numero_etiquette = 0;  // a label number already known; receives the number read
    int32_t version_affichee = 0;  // the base's displayed version in production; 0: today's
    QDateTime date;                // the day of that version; invalid: today
    int32_t version_etiquette = 0;
    QString site;  // empty: the current factory's site, which it receives
    // The base's and the supplemented formula's management codes, for a request the
    // supplemented-formula table does not know (another bag label version of the base): recorded
    // with the request left waiting (the base's; empty: the designator) and naming its label files.
    QString code_gestion_base;
    QString code_gestion;
    // Another bag label version of the base asked for (sites 25 and 49): its label files carry the
    // version after their name, so that each version of each base has its own.
    QString version_sac;
    // Receives: the request is with the platform, its answer not back yet; no label was written.
    bool en_attente = false;
};

// Asks the platform for the label of a supplemented formula, or reuses the stored one:
//  - the stored label is reused (written as label file, no request) while the base label's release
//    and the supplementation's composition (its components and their percentages) are those it was
//    computed for and its number is known (site 45 always asks again); a label computed before its
//    composition was recorded is taken for today's, which is then recorded;
//  - otherwise the request goes to the platform (work copy, archive copy, trace copy, request
//    folder) and its answer is awaited for the site's ATTENTE_REPONSE_TAVLIN seconds. An answer
//    of an earlier request still lying in the answer folder is read first: a computed label is
//    taken and nothing is asked again, a refusal is recorded, an unreadable answer is set aside
//    with a message, and so is one whose request (as its archive copy and the note beside it say)
//    was made for another version of the base, or another release of its label, than the one in
//    production, or for another composition of the supplementation;
//  - an answer with a label number: the label is written as label file(s) named as the factory's
//    TYPE_NOM_ETIQUETTE says, recorded on the supplemented formula, and its name and code sections
//    in the formulation system rewritten; the answer goes to the answer folder's month folder;
//  - a refusal: a label error is recorded and the formulator mailed, once per label code;
//  - no answer yet: the request waits in the waiting table.
// True when the label was written from an answer or the stored label, when the request was sent
// (site 266, which never reads an answer) or its answer has not come back yet. False when nothing
// could be asked (no exchange or answer folder, no version of the base in production, unreadable
// composition, request not delivered to the platform's folder), when the platform refused the
// label, its answer is unreadable, or the label could not be written.
bool Demande_calcul_etiquette_supplementee(Demande_etiquette_supplementee& d);

// How a label file of a supplemented formula is named.
struct Nommage_etiquette {
    int type_nom = 0;  // TYPE_NOM_ETIQUETTE
    QString code_gestion_base;
    QString supplementation;
    QString code_gestion_produit;
    QString designateur;
    QString base;
    int32_t version_etiquette = 0;
    QString site;
    bool fabrique_ailleurs = false;  // the factory's formulas are made by another factory
    QString version_sac;             // another bag label version of the base: "_" and it after each name
};
// The base names of the label files of a stored label reused, in writing order; a factory whose
// formulas are made elsewhere gets the names of a label computed.
QStringList Noms_etiquette_reutilisee(const Nommage_etiquette& n);
// The base names of the label files of a label just computed, in writing order.
QStringList Noms_etiquette_calculee(const Nommage_etiquette& n);

// The trace file, and one of its records: the fields, each in a print zone of 14 characters
// (a field that reaches a zone's end moves the next one to the following zone).
QString Chemin_mouchard();
QString Ligne_mouchard(const QStringList& champs);

// A supplemented formula of a label being sent (an active row of VESTRIM_FORM_SUPPL whose base
// is the label's formula), and the label code it is asked under.
struct Formule_supplementee_envoyee {
    QString supplementation;
    QString code_gestion;
    QString code_gestion_base;
    QString nom;
    QString code_etiquette_stocke;
};
QString Code_etiquette_demande(const Formule_supplementee_envoyee& f);

// What the label sending does for a label of a factory that manages supplemented labels: asks for
// the label of each active supplemented formula whose base is the label's formula (management code
// `code_gestion`, formula number `base`, displayed version `version_affichee`). At sites 25 and
// 49, a request that fails is followed by one for each other bag label version of the base
// formula (its French label versions whose label's user text is "S"), asked under that version and
// the supplementation, its files named after the supplemented formula and the version. Gives the
// label code and the result of each request, in that order.
struct Resultat_demande_supplementee {
    QString code_etiquette;
    bool reussie = false;
    bool version_sac = false;  // a request for another bag label version of the base
    bool en_attente = false;   // asked, its answer not back yet: no label leaves for it now
};
std::vector<Resultat_demande_supplementee> Demande_etiquettes_supplementees(const QString& code_gestion,
                                                                            const QString& base,
                                                                            int32_t version_affichee);

}  // namespace label_delivery
