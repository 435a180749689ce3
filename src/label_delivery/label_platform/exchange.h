#pragma once
// The exchange with the label-calculation platform, reached only through a shared folder
// (the factory's CHEMIN_TAVLIN): the program drops an XML request into the platform's request
// folder "in/", the platform computes the label, stores it in the formulation system under a new
// label number and drops an XML answer carrying that number into its answer folder "out/".
//
// This unit holds what both kinds of request share: the folders and names, the request
// documents, the deposit of a request (work copy, trace copy, request folder or local fallback),
// the bounded wait for an answer, and the waiting table VESTRIM_ETIQ_SUPPL_ATTENTE of the
// formulation schema (one row per request still without an answer).
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace label_delivery {

struct Reponse_plateforme;

// The site whose requests go to the platform's test system, through folders of their own.
inline const QString site_toskar = QStringLiteral("266");
// The answer folder of that test system as the platform names it (the FilePath of site 266's
// requests): a folder of the platform's test server, never read here.
inline const QString dossier_reponses_toskar = QStringLiteral("\\\\TOSKAR-TEST\\TAVLIN\\out_toskar\\");

// The request and answer folders of a request, each ending with "/".
struct Dossiers_echange {
    QString demandes;
    QString reponses;
};
// A formula version's request: "in/" and "out/" of `tavlin`; site 266: "in_toskar/" and, as answer
// folder, the test server's (dossier_reponses_toskar).
Dossiers_echange Dossiers_demande_formule(const QString& tavlin, const QString& site);
// A supplemented formula's request: "in/" and "out/"; site 266: "in_toskar/" and "out_toskar/".
Dossiers_echange Dossiers_demande_supplementee(const QString& tavlin, const QString& site);

// The month folder of a day: the French month name without accents, its first letter in capitals,
// then the year ("Aout2024" for 1 August 2024).
QString Nom_dossier_mois(const QDate& jour);
// The trace folder of the requests of a request folder for today: "trace/" and the month folder.
QString Dossier_trace(const QString& dossier_demandes);
// Where a request waits when the request folder cannot be found: REP_TEMP + "in/".
QString Dossier_repli();
// The request document as it is built, before its copies: REP_TEMP + "ETIQ.XML".
QString Chemin_demande_travail();

// Exchange names: site_formula_version.xml, and site_labelcode[_labelversion].xml.
QString Nom_echange_formule(const QString& site, const QString& formule, int32_t version);
QString Nom_echange_supplementee(const QString& site, const QString& code_etiquette, int32_t version_etiquette = 0);

// A number written plainly: a point, no exponent, no trailing zero (2.5, -1.375, 12).
QString Nombre_simple(double valeur);

// ---------------------------------------------------------------------------------------------
// Request documents (UTF-8).

// The request for the label of one formula version.
struct Demande_formule {
    QString site;
    QString formule;             // the formula number
    int32_t version_production;  // the displayed version
    int32_t version;             // LabelVersion, and the version of the exchange name
    QString chemin_reponse;      // FilePath: the answer file expected
    // Site 266 only.
    QString code_externe;  // ReceiverId: the formula's external code
    QString description;   // the formula's French description
    QString code_article;  // CommercialArticleCode
};
QByteArray Document_demande_formule(const Demande_formule& d);

// A raw material of a supplemented formula's request: a component of the supplementation, or a
// raw material taken out of the base (negative percentage).
struct Matiere_demande {
    QString code;
    QString nom;
    QString pourcentage;  // as written in the request
};

// The request for the label of a supplemented formula.
struct Demande_supplementee {
    QString site;
    QString base;          // the base formula number
    QString code_externe;  // site 266: the base's external code (also the inner Specification's Id)
    QString description;   // the base's French description
    QString code_article;  // site 266: CommercialArticleCode, also the "NR" argument
    bool avec_version_etiquette = false;
    QString designateur;     // LabelVersion, when a base label version was found
    QString chemin_reponse;  // FilePath
    std::vector<Matiere_demande> matieres;
    int32_t version_affichee = 0;
    int32_t version_interne = 0;
    QString nom_produit;     // the "DESCR" argument
    QString code_etiquette;  // the "NR" argument (every site but 266)
};
QByteArray Document_demande_supplementee(const Demande_supplementee& d);

// ---------------------------------------------------------------------------------------------
// Deposit and wait.

// Writes the request document as the work copy (Chemin_demande_travail), replacing the previous
// one whole. False after a message when it cannot be written.
[[nodiscard]] bool Ecrit_demande_travail(const QByteArray& document);

enum class Depot {
    Plateforme,  // in the request folder, where the platform reads it
    Repli,       // in the fallback folder: the platform will not see it
    Echec,       // nowhere
};
// Copies the work copy into the request folder under `nom` (the copy appears whole, under its
// name, once complete), after its trace copy `nom_trace` in the request folder's trace folder.
// When the request folder does not exist nothing is made in it: the request goes to the fallback
// folder, and the user is warned (the warning is journaled too).
Depot Depose_demande(const QString& dossier_demandes, const QString& nom, const QString& nom_trace);

// Waits for the answer file `chemin` for at most `secondes` seconds (0: looks once): until it is
// there and reads as an XML document (the platform may still be writing it), checking a few times
// a second. The windows keep being drawn while it waits; what the user types or clicks is handled
// once the wait is over. True when the file is there.
bool Attend_reponse(const QString& chemin, int secondes);

// Reads label `numero` computed by the platform from the formulation system and writes it as the
// work folder's label file of each base name, in that order. With `du_produit`, the label is read
// for product `code` named `nom` (each looked up from the label when empty) and written with them
// and `codes_mineraux`; otherwise it is read and written as it is stored. False after a message
// when a base name is empty or begins with "+" (its management code is unknown: nothing is
// written), when the label has no line in the formulation system, or after the simplification's
// message when a file cannot be written; the files before it stay written.
[[nodiscard]] bool Ecrit_etiquette_calculee(int32_t numero, const QStringList& noms_base, bool du_produit,
                                            QString code = {}, QString nom = {}, const QString& codes_mineraux = {});

// ---------------------------------------------------------------------------------------------
// An answer checked against its request. The answer file only carries the request's name: a
// platform that answers under a wrong name, or a file put there by hand, must not give a label of
// another formula under the name of the one asked.

// Why answer `r` is not that of the request for formula `formule` named `nom` (its exchange name);
// empty when it is. The answer's own repeat of the request (its ReferenceSpecification, its
// FilePath) is checked when it has one, and the label it names must be one of that formula in the
// formulation system.
QString Reponse_etrangere(const Reponse_plateforme& r, const QString& formule, const QString& nom);
// An answer refused by Reponse_etrangere for `raison`: set aside in `dossier` under "refusee_" and
// its own name, so that the next request asks the platform again instead of finding it again, and
// journaled. Nothing of it is written; the caller leaves its request waiting.
void Ecarte_reponse_etrangere(const QString& reponse, const QString& dossier, const QString& raison);

// ---------------------------------------------------------------------------------------------
// The waiting table. Its statements run on the formulation connection; a failure is journaled
// and otherwise ignored.

struct Demande_en_attente {
    QString site;
    QString base;               // CODE_ORBEN_BASE
    QString code_gestion_base;  // Null when empty
    QString supplementation;    // Null when empty
    QString nom;                // Null when empty
    QString code_etiquette;
    int32_t version_etiquette = 0;
};
bool Existe_attente(const QString& site, const QString& code_etiquette, int32_t version_etiquette);
// Inserts the row (MINERAL, CODE_COMMANDE and NO_LIGNE 0, DATE_DEMANDE now).
void Inscrit_attente(const Demande_en_attente& d);
void Supprime_attente(const QString& site, const QString& code_etiquette, int32_t version_etiquette);

}  // namespace label_delivery
