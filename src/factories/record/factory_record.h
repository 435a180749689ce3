#pragma once
// The current factory configuration: one row of USINES and USINES_SUITE, held program-wide while
// the program works on that factory.
//
// How the record is laid out, and why:
//  - Every column of the two factory tables is a named member of `Type_configuration_usine`,
//    bearing the column's name, so that call sites read `usine.CODE_USINE_ORBEN` or
//    `usine.NB_MAX_CAR_ETIQ[2]` as the rest of the system names them.
//  - The members are generated from ONE list, FACTORIES_CHAMPS_USINE below: each entry gives the
//    field, its kind, its table, the value that a Null (or, for the defaulted fields, a missing)
//    column gives, and how an empty text is stored. The reader, the writer and the tests walk the
//    same list (factory_fields.h), so a field is described once and cannot be read under one
//    name and written under another.
//  - Bulk/bag pairs ("vrac"/"sac") are `Paire<>` members indexed 1 (bulk, column NAME) and
//    2 (bag, column NAME_SAC), as the label code expects.
//  - The companion lists, the counts, the key `CODE_USINE` and the values derived by each read
//    are separate program-wide variables (below the record), named as the rest of the system
//    names them.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/system/program_state.h"

namespace factories {

// Two values of one setting: [1] for bulk labels, [2] for bag labels.
template <class V>
struct Paire {
    V valeurs[2]{};
    V& operator[](int i) { return valeurs[i == 2 ? 1 : 0]; }
    const V& operator[](int i) const { return valeurs[i == 2 ? 1 : 0]; }
    bool operator==(const Paire&) const = default;
};

// The kinds of field.
//   Texte     text; Null gives the default (usually "")
//   Entier    16-bit integer: the leading number of the value, rounded half to even; out of
//             range or Null gives the default
//   Long      the same on 32 bits
//   Booleen   stored -1/0 (file mode) or 1/0 (SQL mode); read tolerantly (True, False, any number)
//   Date      date and time
//   Drapeau   16-bit integer flag of the code-identity group: Null gives 0, a missing column 1
//   Texte2, Entier2, Booleen2: bulk/bag pairs of the above
// Tables: USINES or USINES_SUITE.
// Storage options of a text: NUL = an empty text is stored as Null; C50 = cut to 50 characters
// in the file mode (the column's size there). 0 = none.
//
// The fields are read in the order of the list.
// X(FIELD, KIND, TABLE, VALUE_WHEN_NULL, OPTIONS)
// clang-format off
#define FACTORIES_CHAMPS_USINE(X) \
    /* Identity and operating mode */ \
    X(NOM_USINE,                       Texte,    USINES, {}, 0) \
    X(CODE_USINE_ORBEN,                Texte,    USINES, {}, 0) \
    X(CODE_USINE_GESTION,              Texte,    USINES, {}, 0) \
    X(NO_AFFSA,                        Texte,    USINES, {}, 0) \
    X(CODE_REGION,                     Texte,    USINES, {}, NUL) \
    X(TYPE_TRANSFERT,                  Entier,   USINES, {}, 0) \
    X(ENVOI_FORMULES,                  Booleen,  USINES, {}, 0) \
    X(ENVOI_ETIQUETTES,                Booleen,  USINES, {}, 0) \
    X(ENVOI_SIMULTANE,                 Booleen,  USINES, {}, 0) \
    X(MAJ_DATE_PROD,                   Booleen,  USINES, {}, 0) \
    X(DESCRIPTION_RENSEIGNEE,          Booleen,  USINES, {}, 0) \
    X(EMAIL_FORMULATEUR_USINE,         Texte,    USINES, {}, NUL) \
    X(COMMENTAIRE_FORM_OBLIGATOIRE,    Booleen,  USINES, {}, 0) \
    X(COMMENTAIRE_ETIQ_OBLIGATOIRE,    Booleen,  USINES, {}, 0) \
    /* Formula source */ \
    X(TYPE_ORIGINE,                    Texte,    USINES, {}, 0) \
    X(DSN_ORIGINE,                     Texte,    USINES, {}, 0) \
    X(BASE_ORIGINE,                    Texte,    USINES, {}, 0) \
    X(UID_ORIGINE,                     Texte,    USINES, {}, 0) \
    X(PWD_ORIGINE,                     Texte,    USINES, {}, 0) \
    X(CHEMIN_FORMAT,                   Texte,    USINES, {}, 0) \
    X(CHEMIN_FICHIER_FORM,             Texte,    USINES, {}, 0) \
    X(NOM_FICHIER_FORM,                Texte,    USINES, {}, 0) \
    X(FORMAT_FICHIER_FORM,             Texte,    USINES, {}, 0) \
    X(SUPPRESSION_FORM_TEXTE_ORIGINE,  Booleen,  USINES, {}, 0) \
    X(ENVOI_CODES_FORM_USINE,          Drapeau,  USINES, {}, 0) \
    X(ENVOI_CODES_MATIERES_USINE,      Drapeau,  USINES, {}, 0) \
    X(ENVOI_CODES_FORM_GESTION,        Drapeau,  USINES, {}, 0) \
    X(ENVOI_CODES_MATIERES_GESTION,    Drapeau,  USINES, {}, 0) \
    X(LONGUEUR_CODE_FORM,              Entier,   USINES, {}, 0) \
    X(CODE_ADMIN_DANS_TABLE,           Booleen,  USINES, {}, 0) \
    X(COMPATIBILITE_DANS_TABLE,        Booleen,  USINES, {}, 0) \
    /* Label source */ \
    X(TYPE_ORIGINE_ETIQ,               Texte,    USINES, {}, 0) \
    X(DSN_ORIGINE_ETIQ,                Texte,    USINES, {}, 0) \
    X(BASE_ORIGINE_ETIQ,               Texte,    USINES, {}, 0) \
    X(UID_ORIGINE_ETIQ,                Texte,    USINES, {}, 0) \
    X(PWD_ORIGINE_ETIQ,                Texte,    USINES, {}, 0) \
    X(CHEMIN_FORMAT_ETIQ,              Texte,    USINES, {}, 0) \
    X(CHEMIN_FICHIER_ETIQ,             Texte,    USINES, {}, C50) \
    X(NOM_FICHIER_ETIQ,                Texte,    USINES, {}, 0) \
    X(FORMAT_FICHIER_ETIQ,             Texte,    USINES, {}, 0) \
    X(SUPPRESSION_ETIQ_TEXTE_ORIGINE,  Booleen,  USINES, {}, 0) \
    /* Raw-material source */ \
    X(TYPE_ORIGINE_MP,                 Texte,    USINES, {}, NUL) \
    X(DSN_ORIGINE_MP,                  Texte,    USINES, {}, NUL) \
    X(BASE_ORIGINE_MP,                 Texte,    USINES, {}, NUL) \
    X(UID_ORIGINE_MP,                  Texte,    USINES, {}, NUL) \
    X(PWD_ORIGINE_MP,                  Texte,    USINES, {}, NUL) \
    X(CHEMIN_FORMAT_MP,                Texte,    USINES, {}, NUL) \
    X(CHEMIN_FICHIER_MP,               Texte,    USINES, {}, NUL | C50) \
    X(NOM_FICHIER_MP,                  Texte,    USINES, {}, NUL) \
    X(FORMAT_FICHIER_MP,               Texte,    USINES, {}, NUL) \
    /* Management destination of formulas */ \
    X(TYPE_DEST,                       Texte,    USINES, {}, 0) \
    X(DSN_DEST,                        Texte,    USINES, {}, 0) \
    X(BASE_DEST,                       Texte,    USINES, {}, 0) \
    X(UID_DEST,                        Texte,    USINES, {}, 0) \
    X(PWD_DEST,                        Texte,    USINES, {}, 0) \
    X(CHEMIN_FICHIER_FORM_DEST,        Texte,    USINES, {}, 0) \
    X(NOM_FICHIER_FORM_DEST,           Texte,    USINES, {}, 0) \
    X(EMAIL_FICHIER_FORM_DEST,         Texte,    USINES, {}, NUL) \
    X(FORMAT_FICHIER_FORM_DEST,        Texte,    USINES, {}, 0) \
    X(FTP_FICHIER_FORM_DEST,           Texte,    USINES, {}, NUL) \
    X(ENVOI_EMAIL_CONF,                Booleen,  USINES, {}, 0) \
    X(ADRESSE_CONF_1,                  Texte,    USINES, {}, NUL) \
    X(ADRESSE_CONF_2,                  Texte,    USINES, {}, NUL) \
    /* Factory destination of formulas */ \
    X(TYPE_DEST_USINE,                 Texte,    USINES, {}, 0) \
    X(DSN_DEST_USINE,                  Texte,    USINES, {}, 0) \
    X(BASE_DEST_USINE,                 Texte,    USINES, {}, 0) \
    X(UID_DEST_USINE,                  Texte,    USINES, {}, 0) \
    X(PWD_DEST_USINE,                  Texte,    USINES, {}, 0) \
    X(CHEMIN_FICHIER_FORM_DEST_USINE,  Texte,    USINES, {}, 0) \
    X(NOM_FICHIER_FORM_DEST_USINE,     Texte,    USINES, {}, 0) \
    X(EMAIL_FICHIER_FORM_DEST_USINE,   Texte,    USINES, {}, NUL) \
    X(FORMAT_FICHIER_FORM_DEST_USINE,  Texte,    USINES, {}, 0) \
    X(FTP_FICHIER_FORM_DEST_USINE,     Texte,    USINES, {}, NUL) \
    X(ENVOI_EMAIL_CONF_USINE,          Booleen,  USINES, {}, 0) \
    X(ADRESSE_CONF_USINE_1,            Texte,    USINES, {}, NUL) \
    X(ADRESSE_CONF_USINE_2,            Texte,    USINES, {}, NUL) \
    X(NB_DECIMALES_USINE,              Entier,   USINES, {}, 0) \
    X(QUANTITE_BATCH,                  Entier,   USINES, {}, 0) \
    X(NB_CAR_WUP,                      Entier,   USINES, 4, 0) \
    X(MULTIPLICATION_POURCENT_MOVANE,  Entier,   USINES, {}, 0) \
    X(CHEMIN_ENVOI_USINE,              Texte,    USINES, dossier_temp_defaut, 0) \
    X(ENVOI_FICHIERS_DOC_USINE,        Booleen,  USINES, {}, 0) \
    X(IMPRESSION_FORM_PAYSAGE,         Booleen,  USINES, {}, 0) \
    X(IMPRESSION_FORM_TYPE,            Texte,    USINES, {}, 0) \
    X(IMPRESSION_FORM_ANALYSE,         Booleen,  USINES, {}, 0) \
    /* Label destinations (pairs: [1] bulk, [2] bag in NAME_SAC) */ \
    X(TYPE_DEST_ETIQ,                  Texte2,   USINES, {}, 0) \
    X(DSN_DEST_ETIQ,                   Texte2,   USINES, {}, 0) \
    X(BASE_DEST_ETIQ,                  Texte2,   USINES, {}, 0) \
    X(UID_DEST_ETIQ,                   Texte2,   USINES, {}, 0) \
    X(PWD_DEST_ETIQ,                   Texte2,   USINES, {}, 0) \
    X(CHEMIN_FICHIER_ETIQ_DEST,        Texte2,   USINES, {}, 0) \
    X(NOM_FICHIER_ETIQ_DEST,           Texte2,   USINES, {}, 0) \
    X(EMAIL_FICHIER_ETIQ_DEST,         Texte2,   USINES, {}, NUL) \
    X(FORMAT_FICHIER_ETIQ_DEST,        Texte2,   USINES, {}, 0) \
    X(FTP_FICHIER_ETIQ_DEST,           Texte2,   USINES, {}, NUL) \
    X(VERSION_DANS_NOM_ETIQUETTE,      Booleen2, USINES, {}, 0) \
    X(ENVOI_EMAIL_CONF_ETIQ,           Booleen2, USINES, {}, 0) \
    X(ADRESSE_CONF_ETIQ_1,             Texte2,   USINES, {}, NUL) \
    X(ADRESSE_CONF_ETIQ_2,             Texte2,   USINES, {}, NUL) \
    X(NB_MAX_CAR_ETIQ,                 Entier2,  USINES, 1000, 0) \
    X(EXTRACTION_10001_10004,          Entier2,  USINES, {}, 0) \
    X(DIFF_DEST_ETIQ_VRAC_SAC,         Booleen,  USINES, {}, 0) \
    X(DEST_ETIQ_SAC_SUR_VRAC,          Booleen,  USINES, {}, 0) \
    X(ETIQ_VRAC_BRELOX,                Booleen,  USINES, {}, 0) \
    /* Label settings */ \
    X(ON_PASSE_LES_PARAGRAPHES,        Booleen,  USINES, {}, 0) \
    X(REMPLACE_PARAGRAPHES,            Booleen,  USINES, {}, 0) \
    X(NB_CAR_CODE_ETIQ,                Entier,   USINES, {}, 0) \
    X(CHEMIN_ORDO,                     Texte,    USINES, {}, 0) /* folder of the prescription files */ \
    X(NOM_MASQUE_DEFAUT,               Texte,    USINES, {}, NUL) \
    X(ENVOI_AUTO_FICHIER_DOC,          Booleen,  USINES, {}, 0) \
    X(ENVOI_SYSTEMATIQUE_LLB,          Booleen,  USINES, {}, 0) \
    X(FORMAT_DATE,                     Texte,    USINES, QStringLiteral("dd/mm/yyyy"), 0) \
    X(TYPE_NOM_ETIQUETTE,              Entier,   USINES, {}, 0) \
    X(CALCUL_ETIQ_KELPO,               Booleen,  USINES, {}, 0) \
    X(CHEMIN_TAVLIN,                   Texte,    USINES, {}, NUL) \
    /* Raw-material destination */ \
    X(TYPE_DEST_MP,                    Texte,    USINES, {}, NUL) \
    X(DSN_DEST_MP,                     Texte,    USINES, {}, NUL) \
    X(BASE_DEST_MP,                    Texte,    USINES, {}, NUL) \
    X(UID_DEST_MP,                     Texte,    USINES, {}, NUL) \
    X(PWD_DEST_MP,                     Texte,    USINES, {}, NUL) \
    X(CHEMIN_FICHIER_MP_DEST,          Texte,    USINES, {}, NUL) \
    X(NOM_FICHIER_MP_DEST,             Texte,    USINES, {}, NUL) \
    X(EMAIL_FICHIER_MP_DEST,           Texte,    USINES, {}, NUL) \
    X(FORMAT_FICHIER_MP_DEST,          Texte,    USINES, {}, NUL) \
    X(FTP_FICHIER_MP_DEST,             Texte,    USINES, {}, NUL) \
    X(ENVOI_EMAIL_CONF_MP,             Booleen,  USINES, {}, 0) \
    X(ADRESSE_CONF_MP_1,               Texte,    USINES, {}, NUL) \
    X(ADRESSE_CONF_MP_2,               Texte,    USINES, {}, NUL) \
    /* Code correspondence */ \
    X(TABLES_CORRESPONDANCE,           Booleen,  USINES, {}, 0) \
    X(CHEMIN_TABLES_COR,               Texte,    USINES, {}, NUL) \
    X(NOM_TABLE_COR_MP,                Texte,    USINES, {}, NUL) \
    X(NOM_TABLE_COR_NU,                Texte,    USINES, {}, NUL) \
    /* Production retrieval */ \
    X(RECUP_USINE,                     Booleen,  USINES, {}, 0) \
    X(RECUP_AUTO_USINE,                Booleen,  USINES, {}, 0) \
    X(DSN_RECUP_USINE,                 Texte,    USINES, {}, NUL) \
    X(BASE_RECUP_USINE,                Texte,    USINES, {}, NUL) \
    X(UID_RECUP_USINE,                 Texte,    USINES, {}, NUL) \
    X(PWD_RECUP_USINE,                 Texte,    USINES, {}, NUL) \
    X(FORMAT_RECUP_USINE,              Texte,    USINES, {}, 0) \
    X(FORMAT_RECUP_TEXTE_USINE,        Texte,    USINES, {}, NUL) \
    X(CHEMIN_RECUP_USINE,              Texte,    USINES, dossier_temp_defaut, 0) \
    X(NOM_FICHIER_RECUP_USINE,         Texte,    USINES, QStringLiteral("FABR*.DAT"), 0) \
    X(SUPPRESSION_FICHIERS_USINE,      Booleen,  USINES, {}, 0) \
    X(REPERTOIRE_ARCHIVE_USINE,        Texte,    USINES, {}, NUL) \
    X(DATE_RECUP_USINE,                Date,     USINES, {}, 0) \
    X(DATE_DERNIERE_RECUP,             Date,     USINES, {}, 0) \
    X(USINE_EN_TONNES,                 Booleen,  USINES, {}, 0) \
    X(SAISIE_CODE_USINE,               Booleen,  USINES, {}, 0) \
    X(LONGUEUR_CODE_USINE,             Entier,   USINES, {}, 0) \
    X(LONGUEUR_CODE_GESTION,           Entier,   USINES, {}, 0) \
    X(TOLERANCE_USINE,                 Entier,   USINES, {}, 0) \
    X(RECUP_FABRICATIONS_REELLES,      Booleen,  USINES, {}, 0) \
    /* Supplementation settings */ \
    X(GESTION_SUPPL,                   Booleen,  USINES, {}, 0) \
    X(GESTION_SUPPL_FORM,              Booleen,  USINES, {}, 0) \
    X(GESTION_SUPPL_ETIQ,              Booleen,  USINES, {}, 0) \
    X(PF_DANS_SUPPL,                   Booleen,  USINES, {}, 0) \
    X(NOM_USINE_BASE_SUR_ORBEN,        Booleen,  USINES, {}, 0) \
    X(TABLES_SUPPL_DANS_QIR,           Booleen,  USINES, {}, 0) \
    X(ARCHIVAGE_FORM_SUPPL,            Entier,   USINES, {}, 0) \
    X(MODE_CALCUL_SUPPL,               Entier,   USINES, {}, 0) \
    X(POURCENTAGE_INCORPORATION,       Entier,   USINES, {}, 0) \
    X(CREATION_FORMULE_MINERALE,       Booleen,  USINES, {}, 0) \
    X(BASE_FM,                         Entier,   USINES, {}, 0) \
    X(PLAFOND_FM,                      Entier,   USINES, {}, 0) \
    /* Coding rules of supplemented formulas: factory code (CUS) */ \
    X(ATTRIBUTION_MANUELLE_CUS,        Booleen,  USINES, {}, 0) \
    X(ENTETE_CUS,                      Texte,    USINES, {}, NUL) \
    X(CODE_DANS_CUS,                   Booleen,  USINES, {}, 0) \
    X(CODE_USINE_DANS_CUS,             Booleen,  USINES, {}, 0) \
    X(NB_CAR_CODE_DANS_CUS,            Entier,   USINES, {}, 0) \
    X(GAUCHE_CODE_DANS_CUS,            Booleen,  USINES, {}, 0) \
    X(SEPARATEUR_CUS,                  Texte,    USINES, {}, NUL) \
    X(CODE_SUPPL_DANS_CUS,             Booleen,  USINES, {}, 0) \
    X(NB_CAR_SUPPL_DANS_CUS,           Entier,   USINES, {}, 0) \
    X(GAUCHE_SUPPL_DANS_CUS,           Booleen,  USINES, {}, 0) \
    X(LONGUEUR_SUFFIXE_CUS,            Entier,   USINES, {}, 0) \
    X(BASE_CUS,                        Long,     USINES, {}, 0) \
    X(PLAFOND_CUS,                     Long,     USINES, {}, 0) \
    X(MODE_ATTRIBUTION_NUS,            Entier,   USINES, {}, 0) \
    /* ... and management code (CGS) */ \
    X(ATTRIBUTION_MANUELLE_CGS,        Booleen,  USINES, {}, 0) \
    X(ENTETE_CGS,                      Texte,    USINES, {}, NUL) \
    X(CODE_DANS_CGS,                   Booleen,  USINES, {}, 0) \
    X(CODE_USINE_DANS_CGS,             Booleen,  USINES, {}, 0) \
    X(NB_CAR_CODE_DANS_CGS,            Entier,   USINES, {}, 0) \
    X(GAUCHE_CODE_DANS_CGS,            Booleen,  USINES, {}, 0) \
    X(SEPARATEUR_CGS,                  Texte,    USINES, {}, NUL) \
    X(CODE_SUPPL_DANS_CGS,             Booleen,  USINES, {}, 0) \
    X(NB_CAR_SUPPL_DANS_CGS,           Entier,   USINES, {}, 0) \
    X(GAUCHE_SUPPL_DANS_CGS,           Booleen,  USINES, {}, 0) \
    X(LONGUEUR_SUFFIXE_CGS,            Entier,   USINES, {}, 0) \
    X(BASE_CGS,                        Long,     USINES, {}, 0) \
    X(PLAFOND_CGS,                     Long,     USINES, {}, 0) \
    X(MODE_ATTRIBUTION_NGS,            Entier,   USINES, {}, 0) \
    X(CODE_FORM_SUPPL_EGAL_ART,        Booleen,  USINES, {}, 0) \
    /* Outside systems ("QIR" group: see colonne_de_champ in factory_fields.cpp) */ \
    X(DSN_QIR_GESCOM,                  Texte,    USINES, {}, NUL) \
    X(SERVEUR_QIR_GESCOM,              Texte,    USINES, {}, NUL) \
    X(BASE_QIR_GESCOM,                 Texte,    USINES, {}, NUL) \
    X(UID_QIR_GESCOM,                  Texte,    USINES, {}, NUL) \
    X(PWD_QIR_GESCOM,                  Texte,    USINES, {}, NUL) \
    X(DRIVER_QIR_GESCOM,               Texte,    USINES, {}, NUL) \
    X(TYPE_BASE_BRULVEN,               Entier,   USINES, {}, 0) \
    X(ENVOI_CODE_GESTION_BRULVEN,      Entier,   USINES, {}, 0) \
    X(CREATION_AUTO_ARTICLE_SQL,       Booleen,  USINES, {}, 0) \
    X(EMAIL_QUAMBEL,                   Texte,    USINES, {}, NUL) \
    X(ENVOI_XML,                       Booleen,  USINES, {}, 0) \
    X(ORIGINE_XML,                     Texte,    USINES, {}, NUL) \
    X(DESTINATION_XML,                 Texte,    USINES, {}, NUL) \
    /* Second table */ \
    X(VEVAVOD,                         Booleen,  USINES_SUITE, {}, 0) \
    X(NOM_VEVAVOD,                     Texte,    USINES_SUITE, {}, 0) \
    X(CORRESPONDANCE_SUPPL,            Booleen,  USINES_SUITE, {}, 0) \
    X(DSN_GESCOM,                      Texte,    USINES_SUITE, {}, 0) \
    X(BASE_GESCOM,                     Texte,    USINES_SUITE, {}, 0) \
    X(UID_GESCOM,                      Texte,    USINES_SUITE, {}, 0) \
    X(PWD_GESCOM,                      Texte,    USINES_SUITE, {}, 0) \
    X(CODE_USINE_SUPPL,                Texte,    USINES_SUITE, {}, 0) \
    X(CODE_SITE_ORIG_SUPPL,            Texte,    USINES_SUITE, {}, 0) \
    X(CODE_SITE_DEST_SUPPL,            Texte,    USINES_SUITE, {}, 0) \
    X(ETIQUETTES_SUR_CONDITIONNEMENT,  Booleen,  USINES_SUITE, {}, 0) \
    X(CONDITIONNEMENT_ETIQUETTES,      Texte,    USINES_SUITE, {}, 0) \
    X(ETIQUETTES_SUR_SERV,             Booleen,  USINES_SUITE, {}, 0) \
    X(SERV_ETIQUETTES,                 Texte,    USINES_SUITE, {}, 0) \
    X(CODE_USINE_FABRICATION,          Entier,   USINES_SUITE, {}, 0)
// clang-format on

// The Linux stand-in for the factories' default folder "C:\TEMP\".
inline const QString dossier_temp_defaut = QStringLiteral("/tmp/");

namespace genre_champ {
using Texte = QString;
using Entier = int16_t;
using Long = int32_t;
using Booleen = bool;
using Date = QDateTime;
using Drapeau = int16_t;
using Texte2 = Paire<QString>;
using Entier2 = Paire<int16_t>;
using Booleen2 = Paire<bool>;
}  // namespace genre_champ

struct Type_configuration_usine {
#define FACTORIES_MEMBRE(nom, genre, table, nul, options) genre_champ::genre nom{};
    FACTORIES_CHAMPS_USINE(FACTORIES_MEMBRE)
#undef FACTORIES_MEMBRE
    bool operator==(const Type_configuration_usine&) const = default;
};

// usine: the record in force. At launch every text is empty, every number 0, every Boolean
// False.
// CODE_USINE: the factory's key in the own database; the callers of Lit_usine set it before the
// read, and the writer uses it as the row key.
#define FACTORIES_USINE(X)                 \
    X(Type_configuration_usine, usine, {}) \
    X(int16_t, CODE_USINE, 0)
PIRANDEL_VARIABLES_PROGRAMME(FACTORIES_USINE)

// Companion lists. Positions 1..n of the system's vocabulary are elements 0..n-1; each count
// beside its list is kept equal to the list's size by the readers, and the writer writes the
// first `count` elements.
struct Type_logo_espece {
    QString code_espece;
    QString nom_logo;
    double x_pourcent = 0;
    double y_pourcent = 0;
    double largeur = 0;
    double hauteur = 0;
    bool operator==(const Type_logo_espece&) const = default;
};

struct Type_destination_sequence {
    QString code_sequence;
    QString destination;
    bool email = false;
    bool operator==(const Type_destination_sequence&) const = default;
};

// codes_formules_quambel, codes_mp_quambel, codes_nutriments_quambel: code lists of the outside
// feed system, read on demand (their readers return the counts).
// nb_especes_usine: the number of the factory's ESPECE_USINE rows; set by the callers of
// Compte_especes_usine.
#define FACTORIES_LISTES_USINE(X)                                         \
    X(std::vector<Type_logo_espece>, logos_espece, {})                    \
    X(int16_t, NB_LOGOS_ESPECE, 0)                                        \
    X(std::vector<Type_destination_sequence>, destinations_sequences, {}) \
    X(int16_t, nb_destinations_sequences, 0)                              \
    X(QStringList, liste_nutriments_usine, {})                            \
    X(int16_t, nb_nutriments_usine, 0)                                    \
    X(QStringList, codes_formules_quambel, {})                            \
    X(QStringList, codes_mp_quambel, {})                                  \
    X(QStringList, codes_nutriments_quambel, {})                          \
    X(int16_t, nb_especes_usine, 0)
PIRANDEL_VARIABLES_PROGRAMME(FACTORIES_LISTES_USINE)

// Values derived by each read: Formulation (TYPE_ORIGINE), ftp_dos_usine (the site's FTP_DOS),
// the correspondence tables' names, and repertoire_temporaire_usine, the factory's work folder
// (also put in REP_TEMP).
#define FACTORIES_VALEURS_DERIVEES(X)    \
    X(QString, Formulation, {})          \
    X(bool, ftp_dos_usine, false)        \
    X(QString, nom_table_cor_mp_ast, {}) \
    X(QString, nom_table_cor_nu_ast, {}) \
    X(QString, repertoire_temporaire_usine, {})
PIRANDEL_VARIABLES_PROGRAMME(FACTORIES_VALEURS_DERIVEES)

// Names of the maker tables of supplementation in the formulation schema; set when the factory's
// formulas come from the formulation system ("ORBEN"), left as they were otherwise.
#define FACTORIES_TABLES_MAKER(X)                \
    X(QString, table_suppl, {})                  \
    X(QString, table_detail_suppl, {})           \
    X(QString, table_form_suppl, {})             \
    X(QString, table_form_suppl_arch, {})        \
    X(QString, table_form_min, {})               \
    X(QString, table_form_min_arch, {})          \
    X(QString, table_espece_suppl, {})           \
    X(QString, table_form_avec_rincage, {})      \
    X(QString, table_erreur_suppl, {})           \
    X(QString, table_erreur_cde_suppl, {})       \
    X(QString, table_erreur_cde_min, {})         \
    X(QString, table_message_erreur_suppl, {})   \
    X(QString, table_message_err_cde_suppl, {})  \
    X(QString, table_message_err_cde_min, {})    \
    X(QString, table_message_err_etiq_suppl, {}) \
    X(QString, table_message_err_etiq, {})
PIRANDEL_VARIABLES_PROGRAMME(FACTORIES_TABLES_MAKER)

// Set when the factory's formulation connection opens (the factory editor, the transfer window):
// the product sequences come from the formulation schema's table SP_SEQ rather than from the
// formulation folder's sequence file.
#define FACTORIES_FORMULATION(X) X(bool, sequences_sp_seq, false)
PIRANDEL_VARIABLES_PROGRAMME(FACTORIES_FORMULATION)

}  // namespace factories
