#include "foundation/own_database/own_schema.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <set>
#include <stdexcept>

#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "platform/database/database.h"
#include "platform/system/program_state.h"
#include "platform/text/textfile.h"

namespace foundation {

namespace {

Colonne B(const char* nom) { return {QString::fromLatin1(nom), Type_colonne::Bit}; }
Colonne I(const char* nom) { return {QString::fromLatin1(nom), Type_colonne::Int}; }
Colonne IN(const char* nom) { return {QString::fromLatin1(nom), Type_colonne::Int, 0, true}; }
Colonne IG(const char* nom) { return {QString::fromLatin1(nom), Type_colonne::Integer}; }
Colonne R(const char* nom) { return {QString::fromLatin1(nom), Type_colonne::Real}; }
Colonne D(const char* nom) { return {QString::fromLatin1(nom), Type_colonne::Datetime}; }
Colonne T(const char* nom, int n) { return {QString::fromLatin1(nom), Type_colonne::Text, n}; }
Colonne TN(const char* nom, int n) { return {QString::fromLatin1(nom), Type_colonne::Text, n, true}; }
Colonne V(const char* nom, int n) { return {QString::fromLatin1(nom), Type_colonne::Varchar, n}; }

QStringList Cle(std::initializer_list<const char*> noms) {
    QStringList l;
    for (const char* n : noms) l << QString::fromLatin1(n);
    return l;
}

bool Meme_nom(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool Adresse_ou_email(const QString& nom) {
    const QString n = nom.toUpper();
    return n.startsWith(QLatin1String("ADRESSE")) || n.startsWith(QLatin1String("EMAIL"));
}

// The first columns of USINES, as the template holds them.
std::vector<Colonne> Construit_modele_usines() {
    std::vector<Colonne> c = {IN("CODE_USINE"), T("NOM_USINE", 50), T("CODE_USINE_ORBEN", 10),
                              T("CODE_USINE_GESTION", 10), I("TYPE_TRANSFERT")};
    for (const char* groupe : {"ORIGINE", "ORIGINE_ETIQ", "DEST", "DEST_USINE", "DEST_ETIQ"}) {
        const QString g = QString::fromLatin1(groupe);
        // The factory destination's data source was already 50 characters long in the template;
        // the others were 20 (the patches widen them).
        const int taille_dsn = g == QLatin1String("DEST_USINE") ? 50 : 20;
        c.push_back({QStringLiteral("TYPE_") + g, Type_colonne::Text, 15});
        c.push_back({QStringLiteral("DSN_") + g, Type_colonne::Text, taille_dsn});
        c.push_back({QStringLiteral("BASE_") + g, Type_colonne::Text, 20});
        c.push_back({QStringLiteral("UID_") + g, Type_colonne::Text, 20});
        c.push_back({QStringLiteral("PWD_") + g, Type_colonne::Text, 20});
    }
    for (Colonne x :
         {T("DSN_QIR_GESCOM", 20), T("SERVEUR_QIR_GESCOM", 50), T("BASE_QIR_GESCOM", 20), T("UID_QIR_GESCOM", 20),
          T("PWD_QIR_GESCOM", 20), T("DRIVER_QIR_GESCOM", 20), T("CHEMIN_FORMAT", 50), T("CHEMIN_FORMAT_ETIQ", 50),
          T("CHEMIN_FICHIER_FORM", 50), T("NOM_FICHIER_FORM", 20), T("FORMAT_FICHIER_FORM", 15),
          T("CHEMIN_FICHIER_ETIQ", 50), T("NOM_FICHIER_ETIQ", 20), T("FORMAT_FICHIER_ETIQ", 15)})
        c.push_back(x);
    for (const char* groupe : {"FORM_DEST", "FORM_DEST_USINE", "ETIQ_DEST"}) {
        const QString g = QString::fromLatin1(groupe);
        c.push_back({QStringLiteral("CHEMIN_FICHIER_") + g, Type_colonne::Text, 50});
        c.push_back({QStringLiteral("NOM_FICHIER_") + g, Type_colonne::Text, 20});
        c.push_back({QStringLiteral("FORMAT_FICHIER_") + g, Type_colonne::Text, 15});
        c.push_back({QStringLiteral("EMAIL_FICHIER_") + g, Type_colonne::Text, 50});
    }
    c.push_back(T("ADRESSE_CONF_MP_1", 50));
    c.push_back(T("ADRESSE_CONF_MP_2", 50));
    return c;
}

std::vector<Colonne> Construit_ajoutees_usines() {
    return {
        B("ENVOI_EMAIL_CONF"),
        T("ADRESSE_CONF_1", 100),
        T("ADRESSE_CONF_2", 100),
        B("ENVOI_EMAIL_CONF_USINE"),
        T("ADRESSE_CONF_USINE_1", 100),
        T("ADRESSE_CONF_USINE_2", 100),
        B("ENVOI_EMAIL_CONF_ETIQ"),
        T("ADRESSE_CONF_ETIQ_1", 100),
        T("ADRESSE_CONF_ETIQ_2", 100),
        I("MULTIPLICATION_POURCENT_MOVANE"),
        IG("NB_MAX_CAR_ETIQ"),
        T("FTP_FICHIER_FORM_DEST", 50),
        T("FTP_FICHIER_FORM_DEST_USINE", 50),
        T("FTP_FICHIER_ETIQ_DEST", 50),
        T("TYPE_ORIGINE_MP", 50),
        T("DSN_ORIGINE_MP", 30),
        T("BASE_ORIGINE_MP", 20),
        T("UID_ORIGINE_MP", 20),
        T("PWD_ORIGINE_MP", 20),
        T("CHEMIN_FORMAT_MP", 50),
        T("CHEMIN_FICHIER_MP", 50),
        T("NOM_FICHIER_MP", 20),
        T("FORMAT_FICHIER_MP", 20),
        T("TYPE_DEST_MP", 15),
        T("DSN_DEST_MP", 50),
        T("BASE_DEST_MP", 20),
        T("UID_DEST_MP", 20),
        T("PWD_DEST_MP", 20),
        T("CHEMIN_FICHIER_MP_DEST", 50),
        T("NOM_FICHIER_MP_DEST", 20),
        T("EMAIL_FICHIER_MP_DEST", 100),
        T("FORMAT_FICHIER_MP_DEST", 15),
        B("ENVOI_EMAIL_CONF_MP"),
        T("ADRESSE_CONFIRM_MP_1", 100),
        T("ADRESSE_CONFIRM_MP_2", 100),
        T("FTP_FICHIER_MP_DEST", 50),
        B("TABLES_CORRESPONDANCE"),
        T("CHEMIN_TABLES_COR", 50),
        T("NOM_TABLE_COR_MP", 20),
        T("NOM_TABLE_COR_NU", 20),
        IG("NB_CAR_WUP"),
        B("RECUP_USINE"),
        B("RECUP_AUTO_USINE"),
        D("DATE_RECUP_USINE"),
        T("FORMAT_DATE", 10),
        T("CHEMIN_RECUP_USINE", 50),
        T("NOM_FICHIER_RECUP_USINE", 50),
        T("FORMAT_RECUP_USINE", 15),
        T("CHEMIN_ENVOI_USINE", 50),
        B("ATTRIBUTION_MANUELLE_CUS"),
        T("ENTETE_CUS", 10),
        B("CODE_DANS_CUS"),
        B("CODE_USINE_DANS_CUS"),
        IG("NB_CAR_CODE_DANS_CUS"),
        B("GAUCHE_CODE_DANS_CUS"),
        T("SEPARATEUR_CUS", 5),
        B("CODE_SUPPL_DANS_CUS"),
        IG("NB_CAR_SUPPL_DANS_CUS"),
        B("GAUCHE_SUPPL_DANS_CUS"),
        B("ATTRIBUTION_MANUELLE_CGS"),
        T("ENTETE_CGS", 10),
        B("CODE_DANS_CGS"),
        B("CODE_USINE_DANS_CGS"),
        IG("NB_CAR_CODE_DANS_CGS"),
        B("GAUCHE_CODE_DANS_CGS"),
        T("SEPARATEUR_CGS", 5),
        B("CODE_SUPPL_DANS_CGS"),
        IG("NB_CAR_SUPPL_DANS_CGS"),
        B("GAUCHE_SUPPL_DANS_CGS"),
        B("SUPPRESSION_FICHIERS_USINE"),
        T("REPERTOIRE_ARCHIVE_USINE", 50),
        I("TOLERANCE_USINE"),
        B("SUPPRESSION_FORM_TEXTE_ORIGINE"),
        B("SUPPRESSION_ETIQ_TEXTE_ORIGINE"),
        B("ENVOI_AUTO_FICHIER_DOC"),
        T("NOM_MASQUE_DEFAUT", 50),
        B("USINE_EN_TONNES"),
        B("SAISIE_CODE_USINE"),
        T("DSN_RECUP_USINE", 50),
        T("BASE_RECUP_USINE", 20),
        T("UID_RECUP_USINE", 20),
        T("PWD_RECUP_USINE", 20),
        T("FORMAT_RECUP_TEXTE_USINE", 20),
        B("ENVOI_CODES_FORM_USINE"),
        B("ENVOI_CODES_MATIERES_USINE"),
        B("ENVOI_CODES_FORM_GESTION"),
        B("ENVOI_CODES_MATIERES_GESTION"),
        I("LONGUEUR_CODE_FORM"),
        T("NOM_RESPONSABLE", 30),
        I("MODE_CALCUL_SUPPL"),
        B("RECUP_FABRICATIONS_REELLES"),
        T("DSN_QIR", 50),
        T("SERVEUR_QIR", 50),
        T("BASE_QIR", 20),
        T("UID_QIR", 20),
        T("PWD_QIR", 20),
        T("DRIVER_QIR", 20),
        T("CODE_REGION", 2),
        B("TABLES_SUPPL_DANS_QIR"),
        B("CREATION_AUTO_ARTICLE_SQL"),
        B("ENVOI_SIMULTANE"),
        D("DATE_DERNIERE_RECUP"),
        T("EMAIL_FORMULATEUR_USINE", 50),
        I("NB_DECIMALES_USINE"),
        I("EXTRACTION_10001_10004"),
        I("LONGUEUR_SUFFIXE_CUS"),
        I("LONGUEUR_SUFFIXE_CGS"),
        I("LONGUEUR_CODE_GESTION"),
        I("LONGUEUR_CODE_USINE"),
        I("MODE_ATTRIBUTION_NUS"),
        I("BASE_CUS"),
        I("PLAFOND_CUS"),
        I("MODE_ATTRIBUTION_NGS"),
        I("BASE_CGS"),
        I("PLAFOND_CGS"),
        I("CODE_FM_COURANT"),
        I("TYPE_BASE_BRULVEN"),
        IG("ENVOI_CODE_GESTION_BRULVEN"),
        B("IMPRESSION_FORM_PAYSAGE"),
        T("IMPRESSION_FORM_TYPE", 5),
        B("IMPRESSION_FORM_ANALYSE"),
        B("MAJ_DATE_PROD"),
        IG("POURCENTAGE_INCORPORATION"),
        B("GESTION_SUPPL"),
        B("DESCRIPTION_RENSEIGNEE"),
        B("ENVOI_FICHIERS_DOC_USINE"),
        B("GESTION_SUPPL_FORM"),
        B("GESTION_SUPPL_ETIQ"),
        I("ARCHIVAGE_FORM_SUPPL"),
        T("EMAIL_QUAMBEL", 50),
        I("QUANTITE_BATCH"),
        B("NOM_USINE_BASE_SUR_ORBEN"),
        B("CODE_FORM_SUPPL_EGAL_ART"),
        IG("NB_CAR_CODE_ETIQ"),
        T("CHEMIN_ORDO", 100),
        B("DIFF_DEST_ETIQ_VRAC_SAC"),
        B("DEST_ETIQ_SAC_SUR_VRAC"),
        T("TYPE_DEST_ETIQ_SAC", 15),
        IG("NB_MAX_CAR_ETIQ_SAC"),
        T("DSN_DEST_ETIQ_SAC", 30),
        T("BASE_DEST_ETIQ_SAC", 20),
        T("UID_DEST_ETIQ_SAC", 20),
        T("PWD_DEST_ETIQ_SAC", 20),
        T("CHEMIN_FICHIER_ETIQ_DEST_SAC", 50),
        T("NOM_FICHIER_ETIQ_DEST_SAC", 20),
        T("FORMAT_FICHIER_ETIQ_DEST_SAC", 10),
        B("ENVOI_EMAIL_CONF_ETIQ_SAC"),
        T("FTP_FICHIER_ETIQ_DEST_SAC", 50),
        T("ADRESSE_CONF_ETIQ_1_SAC", 100),
        T("ADRESSE_CONF_ETIQ_2_SAC", 100),
        T("EMAIL_FICHIER_ETIQ_DEST_SAC", 100),
        IG("EXTRACTION_10001_10004_SAC"),
        T("NO_AFFSA", 20),
        B("CALCUL_ETIQ_KELPO"),
        T("CHEMIN_TAVLIN", 100),
        IG("TYPE_NOM_ETIQUETTE"),
        B("CODE_ADMIN_DANS_TABLE"),
        B("COMPATIBILITE_DANS_TABLE"),
        B("ON_PASSE_LES_PARAGRAPHES"),
        B("ENVOI_FORMULES"),
        B("ENVOI_ETIQUETTES"),
        B("REMPLACE_PARAGRAPHES"),
        B("ENVOI_XML"),
        T("ORIGINE_XML", 100),
        T("DESTINATION_XML", 100),
        B("ENVOI_SYSTEMATIQUE_LLB"),
        B("CREATION_FORMULE_MINERALE"),
        I("BASE_FM"),
        I("PLAFOND_FM"),
        B("COMMENTAIRE_FORM_OBLIGATOIRE"),
        B("COMMENTAIRE_ETIQ_OBLIGATOIRE"),
        B("PF_DANS_SUPPL"),
        B("ETIQ_VRAC_BRELOX"),
        B("VERSION_DANS_NOM_ETIQUETTE"),
        B("VERSION_DANS_NOM_ETIQUETTE_SAC"),
    };
}

// The final USINES: the patches widen the address and e-mail columns that exist when
// NOM_RESPONSABLE is added by dropping and adding them again, which moves them after it; they
// widen the 20-character data-source columns to 30, and DSN_DEST to 50.
std::vector<Colonne> Construit_usines_final() {
    std::vector<Colonne> avant, deplacees, apres;
    bool apres_responsable = false;
    auto place = [&](Colonne c, bool du_modele) {
        if (du_modele && c.nom.startsWith(QLatin1String("DSN_")) && c.taille == 20)
            c.taille = c.nom == QLatin1String("DSN_DEST") ? 50 : 30;
        if (apres_responsable) {
            apres.push_back(c);
        } else if (Adresse_ou_email(c.nom)) {
            c.taille = 100;
            deplacees.push_back(c);
        } else {
            avant.push_back(c);
        }
        if (c.nom == QLatin1String("NOM_RESPONSABLE")) apres_responsable = true;
    };
    for (const Colonne& c : Colonnes_modele_usines()) place(c, true);
    for (const Colonne& c : Colonnes_ajoutees_usines()) place(c, false);
    std::vector<Colonne> tout = avant;
    tout.insert(tout.end(), deplacees.begin(), deplacees.end());
    tout.insert(tout.end(), apres.begin(), apres.end());
    return tout;
}

std::vector<Table_schema> Construit_schema() {
    std::vector<Table_schema> t;
    t.push_back({QStringLiteral("USINES"), Construit_usines_final(), Cle({"CODE_USINE"})});
    t.push_back({QStringLiteral("USINES_SUITE"),
                 {IN("CODE_USINE"), B("VEVAVOD"), T("NOM_VEVAVOD", 30), B("CORRESPONDANCE_SUPPL"), T("DSN_GESCOM", 20),
                  T("BASE_GESCOM", 20), T("UID_GESCOM", 20), T("PWD_GESCOM", 20), B("ETIQUETTES_SUR_CONDITIONNEMENT"),
                  T("CONDITIONNEMENT_ETIQUETTES", 30), B("ETIQUETTES_SUR_SERV"), T("SERV_ETIQUETTES", 30),
                  T("CODE_SITE_ORIG_SUPPL", 10), T("CODE_SITE_DEST_SUPPL", 10), T("CODE_USINE_SUPPL", 10),
                  I("CODE_USINE_FABRICATION")},
                 Cle({"CODE_USINE"})});
    t.push_back({QStringLiteral("LOGO_ESPECE"),
                 {I("CODE_USINE"), T("CODE_ESPECE", 10), T("NOM_LOGO", 50), R("XPOURCENT"), R("YPOURCENT"),
                  R("LARGEUR"), R("HAUTEUR")},
                 Cle({"CODE_USINE", "CODE_ESPECE"})});
    t.push_back({QStringLiteral("DESTINATION_SEQUENCE"),
                 {I("CODE_USINE"), T("CODE_SEQUENCE", 10), T("DESTINATION", 50), B("EMAIL")},
                 Cle({"CODE_USINE", "CODE_SEQUENCE"})});
    t.push_back({QStringLiteral("NUTRIMENTS_USINE"),
                 {I("CODE_USINE"), T("NOM_NUTRIMENT", 40), I("NO_ORDRE")},
                 Cle({"CODE_USINE", "NOM_NUTRIMENT"})});
    t.push_back(
        {QStringLiteral("SEQ_QUAMBERIO"), {I("CODE_USINE"), T("SEQUENCE", 20)}, Cle({"CODE_USINE", "SEQUENCE"})});
    t.push_back({QStringLiteral("INFOS_BASE"), {D("DATE_SAUVEGARDE")}, {}});
    t.push_back({QStringLiteral("UTILISATEUR"),
                 {IN("CODE_UTILISATEUR"), TN("LOGIN", 50), B("ADMIN"), T("NOM", 50), T("EMAIL", 50)},
                 Cle({"CODE_UTILISATEUR"})});
    t.push_back({QStringLiteral("DROIT_UTILISATEUR"),
                 {IN("CODE_USINE"), IN("CODE_UTILISATEUR")},
                 Cle({"CODE_USINE", "CODE_UTILISATEUR"})});
    t.push_back({QStringLiteral("ESPECES"), {T("CODE_ESPECE", 10), T("NOM_ESPECE", 50)}, Cle({"CODE_ESPECE"})});
    t.push_back({QStringLiteral("ESPECES_ORBEN"),
                 {T("CODE_ESPECE", 10), T("NOM_ESPECE", 50), T("CODE_GESCOM", 10)},
                 Cle({"CODE_ESPECE"})});
    t.push_back(
        {QStringLiteral("ESPECE_USINE"), {I("CODE_USINE"), T("CODE_ESPECE", 10)}, Cle({"CODE_USINE", "CODE_ESPECE"})});
    t.push_back(
        {QStringLiteral("INTERDITS"), {T("CODE_INTERDIT", 50), T("TEXTE_INTERDIT", 255)}, Cle({"CODE_INTERDIT"})});
    t.push_back({QStringLiteral("MASQUE"),
                 {I("CODE_USINE"), I("NO_MASQUE"), T("NOM_MASQUE", 50), R("XPOURCENT"), R("YPOURCENT"), R("LARGEUR"),
                  R("HAUTEUR"), R("RAPPORTXY")},
                 Cle({"CODE_USINE", "NO_MASQUE"})});
    t.push_back({QStringLiteral("MASQUE_TEXTE"),
                 {I("CODE_USINE"), I("NO_MASQUE"), I("NO_TEXTE"), R("XPOURCENT"), R("YPOURCENT"), R("LARGEUR"),
                  R("HAUTEUR"), V("TEXTE", 200), V("POLICE", 35), R("TAILLE"), B("GRAS"), B("ITALIQUE"), B("SOULIGNE"),
                  I("ANGLE"), B("CODE_BARRE"), I("TYPE_CODE_BARRE")},
                 Cle({"CODE_USINE", "NO_MASQUE", "NO_TEXTE"})});
    t.push_back({QStringLiteral("MASQUE_LOGO"),
                 {I("CODE_USINE"), I("NO_MASQUE"), I("NO_LOGO"), R("XPOURCENT"), R("YPOURCENT"), R("LARGEUR"),
                  R("HAUTEUR"), V("CHEMIN", 200), I("ANGLE")},
                 Cle({"CODE_USINE", "NO_MASQUE", "NO_LOGO"})});
    t.push_back({QStringLiteral("ECHELLE_ETIQUETTE"),
                 {I("CODE_USINE"), T("CODE_ETIQUETTE", 15), I("ECHELLE"), T("COULEUR", 10), I("MASQUE"),
                  D("DATE_ENVOI"), T("LANGUE", 2)},
                 Cle({"CODE_USINE", "CODE_ETIQUETTE", "LANGUE"})});
    t.push_back({QStringLiteral("COMMERCIAL"),
                 {I("CODE_COMMERCIAL"), T("NOM_COMMERCIAL", 50), T("EMAIL_COMMERCIAL", 255)},
                 Cle({"CODE_COMMERCIAL"})});
    t.push_back({QStringLiteral("SEQUENCE_COMMERCIAL"),
                 {I("CODE_USINE"), T("CODE_SEQUENCE", 10), I("CODE_COMMERCIAL")},
                 Cle({"CODE_USINE", "CODE_SEQUENCE", "CODE_COMMERCIAL"})});
    t.push_back({QStringLiteral("DESTINATAIRE_XML"), {I("CODE_USINE"), T("EMAIL_DESTINATAIRE", 100)}, {}});
    t.push_back({QStringLiteral("MATIERES_PREMIERES_QUAMBEL"),
                 {I("CODE_USINE"), T("CODE_MP", 10)},
                 Cle({"CODE_USINE", "CODE_MP"})});
    t.push_back({QStringLiteral("NUTRIMENTS_QUAMBEL"),
                 {I("CODE_USINE"), T("CODE_NUTRIMENT", 10)},
                 Cle({"CODE_USINE", "CODE_NUTRIMENT"})});
    t.push_back({QStringLiteral("SUPPLEMENTATION"),
                 {I("CODE_USINE"), T("CODE_SUPPLEMENTATION", 10), T("NOM_SUPPLEMENTATION", 50), D("DATE_CREATION"),
                  B("MEDICAMENTEUSE"), B("NEGOCE")},
                 Cle({"CODE_USINE", "CODE_SUPPLEMENTATION"})});
    t.push_back(
        {QStringLiteral("DETAIL_SUPPLEMENTATION"),
         {I("CODE_USINE"), T("CODE_SUPPLEMENTATION", 10), T("CODE_MP", 10), R("POURCENTAGE_MP"), T("NOM_MP", 50)},
         Cle({"CODE_USINE", "CODE_SUPPLEMENTATION", "CODE_MP"})});
    t.push_back({QStringLiteral("FORMULE_SUPPLEMENTEE"),
                 {I("CODE_USINE"), T("CODE_ORBEN_BASE", 10), T("CODE_SUPPLEMENTATION", 10),
                  T("NOM_FORMULE_SUPPLEMENTEE", 50), T("CODE_GESCOM", 10), T("CODE_FORMULE_USINE", 10),
                  D("DATE_CREATION"), T("NOM_FORMULE_SUPPLEMENTEE_USINE", 50), T("CODE_ETIQUETTE", 15)},
                 Cle({"CODE_USINE", "CODE_ORBEN_BASE", "CODE_SUPPLEMENTATION"})});
    t.push_back(
        {QStringLiteral("FORMULE_SUPPLEMENTEE_ARCHIVEE"),
         {I("CODE_USINE"), T("CODE_ORBEN_BASE", 10), T("CODE_SUPPLEMENTATION", 10), T("NOM_FORMULE_SUPPLEMENTEE", 50),
          T("CODE_GESCOM", 10), T("CODE_FORMULE_USINE", 10), D("DATE_CREATION"), B("ACTIVE"), T("CODE_USINE_BASE", 10),
          T("CODE_GESCOM_BASE", 10), T("NOM_FORMULE_SUPPLEMENTEE_USINE", 50), T("CODE_ETIQUETTE", 15)},
         Cle({"CODE_USINE", "CODE_GESCOM", "DATE_CREATION"})});
    t.push_back({QStringLiteral("ESPECE_SUPPLEMENTATION"),
                 {I("CODE_USINE"), T("CODE_SUPPLEMENTATION", 10), T("CODE_ESPECE", 10)},
                 Cle({"CODE_USINE", "CODE_SUPPLEMENTATION", "CODE_ESPECE"})});
    t.push_back({QStringLiteral("FORMULE_AVEC_RINCAGE"),
                 {I("CODE_USINE"), T("CODE_FORMULE", 10), T("CODE_MP", 10), T("CODE_MP_SUBST", 10), R("POURCENTAGE")},
                 Cle({"CODE_USINE", "CODE_FORMULE"})});
    t.push_back({QStringLiteral("ERREUR_SUPPL"),
                 {I("CODE_USINE"), T("CODE_SUPPL", 10), D("DATE_ERREUR")},
                 Cle({"CODE_USINE", "CODE_SUPPL"})});
    t.push_back({QStringLiteral("MESSAGE_ERREUR_SUPPL"),
                 {I("CODE_USINE"), T("CODE_SUPPL", 10), IG("NO_LIGNE"), T("TEXTE", 150)},
                 Cle({"CODE_USINE", "CODE_SUPPL", "NO_LIGNE"})});
    t.push_back({QStringLiteral("ERREUR_CDE_SUPPL"),
                 {I("CODE_USINE"), T("CODE_COMMANDE", 10), D("DATE_ERREUR")},
                 Cle({"CODE_USINE", "CODE_COMMANDE"})});
    t.push_back({QStringLiteral("MESSAGE_ERREUR_CDE_SUPPL"),
                 {I("CODE_USINE"), T("CODE_COMMANDE", 10), IG("NO_LIGNE"), T("TEXTE", 150)},
                 Cle({"CODE_USINE", "CODE_COMMANDE", "NO_LIGNE"})});
    t.push_back({QStringLiteral("MESSAGE_ERREUR_ETIQ_SUPPL"),
                 {I("CODE_USINE"), T("CODE_COMMANDE", 10), T("TEXTE", 150)},
                 Cle({"CODE_USINE", "CODE_COMMANDE"})});
    t.push_back({QStringLiteral("MESSAGE_ERREUR_ETIQ"),
                 {I("CODE_USINE"), T("CODE_GESCOM", 10), T("TEXTE", 150)},
                 Cle({"CODE_USINE", "CODE_GESCOM"})});
    for (const char* nom : {"TRACE", "BILAN_TRACE"})
        t.push_back(
            {QString::fromLatin1(nom),
             {D("TRACE_DATE"), T("TRACE_PROGRAMME", 30), T("TRACE_SOURCE", 30), I("TRACE_ENREG"), T("TRACE_USINE", 30)},
             Cle({"TRACE_DATE", "TRACE_USINE"})});
    t.push_back({QStringLiteral("TRACE_ERREUR"),
                 {D("TRACE_ERREUR_DATE"), T("TRACE_ERREUR_SOURCE", 255), T("TRACE_ERREUR_DESCRIPTION", 255),
                  T("TRACE_ERREUR_NUMBER", 10), T("TRACE_ERREUR_SQL", 255), T("TRACE_ERREUR_PROGRAMME", 30),
                  T("TRACE_ERREUR_PARTIE", 30)},
                 Cle({"TRACE_ERREUR_DATE", "TRACE_ERREUR_PROGRAMME"})});
    // The factory batches whose tonnage is being posted into the formulation system ("E"), is
    // posted there while their flag in the factory's production base is not yet set ("I"), or is
    // posted and flagged ("F", kept for good: a batch the factory sets waiting again is not posted a
    // second time in silence), by the batch's own identity; GROUPE names the posting that wrote
    // them, TONNES what it posted. LOT keeps the batch number as Texte_de_cle writes it, so that no
    // collation takes two numbers for one ("L1", "L1 " and "l1").
    t.push_back(
        {QStringLiteral("LOT_EN_INTEGRATION"),
         {T("SITE", 10), T("LOT", 60), I("MELANGE"), T("ETAT", 1), T("GROUPE", 20), D("DATE_INTEGRATION"), R("TONNES")},
         Cle({"SITE", "LOT", "MELANGE"})});
    // The production files a factory dropped that were read, by name (a file taken away into the
    // archive: its name, "/" and a mark of its own): the byte after the last whole line read, with
    // those bytes' SHA-256 and the file's time then; the whole file then (its size and SHA-256, a
    // last line without its line end included), its identity on its disk (device and inode), its
    // count of whole lines and the chain of their contents' SHA-256 (each line's hashed with the
    // chain before it), by which a file renamed, a copy or a file put back is known; and whether
    // every line of it was read (COMPLET 1: none unreadable, none still being written); for a WUP
    // file, the production day its name was read as when it was first found (yyyymmdd); the name it
    // was read under before the night's rotation renamed it (or copied it, then emptied it), whose
    // file since then is a newer one, never its copy (NOM_PRECEDENT). A row
    // without lines below and without the whole file's size stands for a file read before its lines
    // were remembered one by one. Here and below, the names and the lines' fields are kept as
    // LOT_EN_INTEGRATION keeps its numbers (Texte_de_cle), so that no collation takes FABR01.DAT
    // and fabr01.dat, or "1234" and "1234 ", for one.
    t.push_back({QStringLiteral("FICHIERS_RECUP_USINE"),
                 {IN("CODE_USINE"), TN("NOM_FICHIER", 500), R("TAILLE"), T("EMPREINTE", 64), D("DATE_FICHIER"),
                  D("DATE_LECTURE"), R("TAILLE_TOTALE"), T("EMPREINTE_TOTALE", 64), T("IDENTITE", 60), I("NB_LIGNES"),
                  T("CHAINE", 64), I("COMPLET"), I("JOUR"), T("NOM_PRECEDENT", 500)},
                 Cle({"CODE_USINE", "NOM_FICHIER"})});
    // The mark by which a factory's memory of its files above names itself in the drop folder it
    // reads (a file kept there says which memory follows the folder), made the first time it is
    // needed: two workstations each with an own database of their own know, by it, that the other
    // follows the folder.
    t.push_back({QStringLiteral("SUIVI_RECUP_USINE"),
                 {IN("CODE_USINE"), T("MARQUE", 40), D("DATE_CREATION")},
                 Cle({"CODE_USINE"})});
    // When each workstation (by its name on the network) first found a factory's file of these bytes
    // (EMPREINTE: the whole file's SHA-256) while its last line waited for its line end, on its own
    // clock: the ten quiet minutes before that line is read are counted by each workstation on its
    // clock alone, workstations' clocks being minutes apart.
    t.push_back({QStringLiteral("VUES_RECUP_USINE"),
                 {IN("CODE_USINE"), TN("POSTE", 200), TN("EMPREINTE", 64), D("DATE_VUE")},
                 Cle({"CODE_USINE", "POSTE", "EMPREINTE"})});
    // The lines of those files, each by its own identity: its file, the fields it was read with but
    // its quantity (the day as yyyymmdd), a rank telling apart the file's lines of those fields;
    // its state ("E" being posted, "I" posted, "R" held back), the mark of the run that noted it,
    // the tonnes posted or held and those its file last said, its line number then, the SHA-256 of
    // its whole text (by which it is found again however its file moves it), for a line held for
    // the user's decision, why ("C" a copy, "M" a line changed) in his words; and the SHA-256 of its
    // text without its quantity (GABARIT), the same for the line with its quantity corrected,
    // another for another batch when the factory writes a batch number where no layout reads.
    t.push_back({QStringLiteral("LIGNES_RECUP_USINE"),
                 {IN("CODE_USINE"), TN("NOM_FICHIER", 500), TN("CODE", 150), TN("FORMULE", 60), IN("VERSION"),
                  IN("JOUR"), IN("RANG"), T("ETAT", 1), T("GROUPE", 20), R("TONNES"), R("TONNES_LUES"), I("NO_LIGNE"),
                  D("DATE_ETAT"), T("CONTENU", 64), T("DOUTE", 1), T("RAISON", 500), T("GABARIT", 64)},
                 Cle({"CODE_USINE", "NOM_FICHIER", "CODE", "FORMULE", "VERSION", "JOUR", "RANG"})});
    // The latest version of each formula (its number and its supplementation, kept as Texte_de_cle
    // writes it) sent to a factory's stage ("gestion", "usine") from any workstation of the group:
    // waiting for its FTP address ("A") in the pending folder LIEU names, or delivered ("L") to the
    // destination LIEU names, since DATE_ETAT. A workstation whose work folder is its own learns
    // there that a version it still holds back was overtaken by a newer one sent from another.
    t.push_back({QStringLiteral("FORMULE_ENVOYEE"),
                 {IN("CODE_USINE"), TN("ETAPE", 10), IN("NUMERO"), TN("SUPPLEMENTATION", 60), IN("VERSION"),
                  T("ETAT", 1), T("LIEU", 255), D("DATE_ETAT")},
                 Cle({"CODE_USINE", "ETAPE", "NUMERO", "SUPPLEMENTATION"})});
    // The error lines a retrieval from a factory's production base held for the user, as the tab
    // "Retours Usine" showed them once the run or his re-posting ended, in their order (RANG): their
    // kind, the grid's texts, the batch (LOT as Texte_de_cle writes it) and mix, why a line may be
    // posted already (DOUTE), what the problem list says of it (its lines joined by line feeds), what
    // its batch's record made of it when it was held (RELEVE: version|yyyymmdd|tonnes|code). A
    // factory's rows are replaced at each run and re-posting: its held lines show whenever it is
    // opened, on any workstation, until they are settled.
    t.push_back({QStringLiteral("LIGNES_RETENUES_BASE"),
                 {IN("CODE_USINE"),
                  IN("RANG"),
                  I("GENRE"),
                  T("CODE", 150),
                  T("FORMULE", 60),
                  T("VERSION", 20),
                  T("LIBELLE", 60),
                  T("JOUR", 10),
                  T("QUANTITE", 30),
                  T("TONNES", 30),
                  T("SUPPLEMENTATION", 60),
                  T("DATE_DEBUT", 20),
                  T("DATE_FIN", 20),
                  T("LOT", 200),
                  T("MELANGE", 20),
                  T("SITE", 10),
                  I("DOUTE"),
                  T("MESSAGES", 2000),
                  D("DATE_RETENUE"),
                  T("RELEVE", 100)},
                 Cle({"CODE_USINE", "RANG"})});
    return t;
}

std::vector<Table_schema> Construit_modele() {
    std::vector<Table_schema> m;
    m.push_back({QStringLiteral("USINES"), Colonnes_modele_usines(), Cle({"CODE_USINE"})});
    // The user tables as the opening creates them when they are missing.
    const Table_schema* utilisateur = Table_du_schema(QStringLiteral("UTILISATEUR"));
    m.push_back({utilisateur->nom, utilisateur->Colonnes_jusqua(QStringLiteral("ADMIN")), utilisateur->cle});
    m.push_back(*Table_du_schema(QStringLiteral("DROIT_UTILISATEUR")));
    m.push_back(*Table_du_schema(QStringLiteral("INTERDITS")));
    m.push_back(*Table_du_schema(QStringLiteral("FORMULE_AVEC_RINCAGE")));
    m.push_back(*Table_du_schema(QStringLiteral("ESPECE_SUPPLEMENTATION")));
    const Table_schema* archivee = Table_du_schema(QStringLiteral("FORMULE_SUPPLEMENTEE_ARCHIVEE"));
    m.push_back({archivee->nom, archivee->Colonnes_jusqua(QStringLiteral("CODE_GESCOM_BASE")), archivee->cle});
    return m;
}

}  // namespace

std::vector<Colonne> Table_schema::Colonnes(const QStringList& noms) const {
    std::vector<Colonne> r;
    for (const QString& n : noms) {
        const Colonne* c = Trouve(n);
        if (!c) throw std::logic_error(("colonne inconnue " + nom + "." + n).toStdString());
        r.push_back(*c);
    }
    return r;
}

std::vector<Colonne> Table_schema::Colonnes_jusqua(const QString& dernier) const {
    std::vector<Colonne> r;
    for (const Colonne& c : colonnes) {
        r.push_back(c);
        if (Meme_nom(c.nom, dernier)) return r;
    }
    throw std::logic_error(("colonne inconnue " + nom + "." + dernier).toStdString());
}

const Colonne* Table_schema::Trouve(const QString& n) const {
    for (const Colonne& c : colonnes)
        if (Meme_nom(c.nom, n)) return &c;
    return nullptr;
}

QStringList Table_schema::Noms() const {
    QStringList l;
    for (const Colonne& c : colonnes) l << c.nom;
    return l;
}

QString Type_declare(const Colonne& c, Dialecte dialecte) {
    const bool fichier = dialecte == Dialecte::Fichier;
    switch (c.type) {
        case Type_colonne::Bit: return fichier ? QStringLiteral("Bit") : QStringLiteral("SMALLINT");
        case Type_colonne::Int: return fichier ? QStringLiteral("Int") : QStringLiteral("INTEGER");
        case Type_colonne::Integer: return fichier ? QStringLiteral("Integer") : QStringLiteral("INTEGER");
        case Type_colonne::Real: return fichier ? QStringLiteral("Real") : QStringLiteral("REAL");
        case Type_colonne::Datetime: return fichier ? QStringLiteral("Datetime") : QStringLiteral("DATETIME");
        case Type_colonne::Text:
            return (fichier ? QStringLiteral("Text(%1)") : QStringLiteral("VARCHAR(%1)")).arg(c.taille);
        case Type_colonne::Varchar:
            return (fichier ? QStringLiteral("varchar(%1)") : QStringLiteral("VARCHAR(%1)")).arg(c.taille);
    }
    return QString();
}

QString Declaration_colonne(const Colonne& c, Dialecte dialecte) {
    QString d = c.nom + QLatin1Char(' ') + Type_declare(c, dialecte);
    if (c.non_nul) d += QStringLiteral(" NOT NULL");
    // A Boolean of the file mode is never empty: false unless a value is given, as in the
    // engine the program was designed for (new columns give false to the rows already there).
    if (dialecte == Dialecte::Fichier && c.type == Type_colonne::Bit) d += QStringLiteral(" DEFAULT 0");
    return d;
}

QString Nom_cle_primaire(const QString& table) { return QStringLiteral("PrimaryKey_") + table.toUpper(); }

QString Creation_table(const Table_schema& table, Dialecte dialecte, const std::vector<Colonne>& colonnes) {
    const std::vector<Colonne>& liste = colonnes.empty() ? table.colonnes : colonnes;
    QStringList decl;
    for (const Colonne& c : liste) decl << Declaration_colonne(c, dialecte);
    return QStringLiteral("CREATE TABLE ") + table.nom + QLatin1Char('(') + decl.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

QString Creation_cle(const QString& table, const QStringList& cle) {
    QStringList colonnes = cle;
    if (colonnes.isEmpty()) {
        const Table_schema* t = Table_du_schema(table);
        if (t) colonnes = t->cle;
    }
    return QStringLiteral("CREATE UNIQUE INDEX ") + Nom_cle_primaire(table) + QStringLiteral(" ON ") + table +
           QLatin1Char('(') + colonnes.join(QLatin1Char(',')) + QLatin1Char(')');
}

const std::vector<Colonne>& Colonnes_modele_usines() {
    static const std::vector<Colonne> c = Construit_modele_usines();
    return c;
}

const std::vector<Colonne>& Colonnes_ajoutees_usines() {
    static const std::vector<Colonne> c = Construit_ajoutees_usines();
    return c;
}

std::vector<Colonne> Colonnes_ajoutees_entre(const QString& premiere, const QString& derniere) {
    std::vector<Colonne> r;
    bool dedans = false;
    for (const Colonne& c : Colonnes_ajoutees_usines()) {
        if (Meme_nom(c.nom, premiere)) dedans = true;
        if (dedans) r.push_back(c);
        if (dedans && Meme_nom(c.nom, derniere)) return r;
    }
    throw std::logic_error(("plage de colonnes inconnue " + premiere + " - " + derniere).toStdString());
}

const Colonne& Colonne_ajoutee(const QString& nom) {
    for (const Colonne& c : Colonnes_ajoutees_usines())
        if (Meme_nom(c.nom, nom)) return c;
    throw std::logic_error(("colonne inconnue USINES." + nom).toStdString());
}

const std::vector<Table_schema>& Tables_schema() {
    static const std::vector<Table_schema> t = Construit_schema();
    return t;
}

const Table_schema* Table_du_schema(const QString& nom) {
    for (const Table_schema& t : Tables_schema())
        if (Meme_nom(t.nom, nom)) return &t;
    return nullptr;
}

const std::vector<Table_schema>& Tables_modele() {
    static const std::vector<Table_schema> m = Construit_modele();
    return m;
}

QStringList Colonnes_usines() { return Table_du_schema(QStringLiteral("USINES"))->Noms(); }
QStringList Colonnes_usines_suite() { return Table_du_schema(QStringLiteral("USINES_SUITE"))->Noms(); }

const std::vector<Espece_par_defaut>& Especes_par_defaut() {
    static const std::vector<Espece_par_defaut> e = {
        {QStringLiteral("A"), QStringLiteral("VOLAILLE LABEL")},
        {QStringLiteral("B"), QStringLiteral("PONDEUSE OEUF DE CONSOMMATION")},
        {QStringLiteral("C"), QStringLiteral("VOLAILLE SPECIAL ABATTAGE (poul")},
        {QStringLiteral("D"), QStringLiteral("OVIN VIANDE - CAPRIN VIANDE")},
        {QStringLiteral("E"), QStringLiteral("LAPIN MEDICAMENTEUX")},
        {QStringLiteral("F"), QStringLiteral("PONDEUSE REPRO")},
        {QStringLiteral("G"), QStringLiteral("PINTADE")},
        {QStringLiteral("H"), QStringLiteral("DINDE REPRO")},
        {QStringLiteral("I"), QStringLiteral("DINDE CHAIR")},
        {QStringLiteral("J"), QStringLiteral("BOVIN VIANDE")},
        {QStringLiteral("K"), QStringLiteral("VACHE OVIN CAPRIN LAITIER")},
        {QStringLiteral("L"), QStringLiteral("POULET CHAIR+POULETTE")},
        {QStringLiteral("M"), QStringLiteral("PORCELET 1ER AGE")},
        {QStringLiteral("N"), QStringLiteral("PORCELET 2ème AGE/PORC CROISSA")},
        {QStringLiteral("O"), QStringLiteral("PORC AVEC CAHIER DES CHARGES")},
        {QStringLiteral("P"), QStringLiteral("CANARD")},
        {QStringLiteral("Q"), QStringLiteral("CHEVAL")},
        {QStringLiteral("R"), QStringLiteral("LAPIN FINITION (Sans medicamen")},
        {QStringLiteral("S"), QStringLiteral("LAPIN UNIQUE SPECIFIQUE (avec")},
        {QStringLiteral("T"), QStringLiteral("TRUIE REPRO (gestante et allai")},
        {QStringLiteral("U"), QStringLiteral("GIBIER")},
        {QStringLiteral("V"), QStringLiteral("MP")},
    };
    return e;
}

const QStringList& Nutriments_par_defaut() {
    static const QStringList n = {QStringLiteral("HUMIDITE GPF %"), QStringLiteral("PROTEINE"),
                                  QStringLiteral("MAT.GRASSE"),     QStringLiteral("APTITUDE GRANULATION"),
                                  QStringLiteral("CALCIUM"),        QStringLiteral("SODIUM"),
                                  QStringLiteral("CELLULOSE"),      QStringLiteral("PHOS TOT"),
                                  QStringLiteral("SUCRES"),         QStringLiteral("DENSITE")};
    return n;
}

const QStringList& Sequences_quamberio_par_defaut() {
    static const QStringList s = {QStringLiteral("GENE"), QStringLiteral("RUM"), QStringLiteral("ETIQ"),
                                  QStringLiteral("TOTX")};
    return s;
}

QString Nom_vevavod(const QString& site) {
    const QString s = site.trimmed();
    if (s == QLatin1String("142")) return QStringLiteral("DUNVERAC");
    if (s == QLatin1String("143") || s == QLatin1String("144")) return QStringLiteral("MIRVOLT");
    if (s == QLatin1String("530")) return QStringLiteral("CORLIDE");
    return QString();
}

bool Cree_base_vide(const QString& chemin) {
    const QString provisoire = chemin + QStringLiteral(".tmp");
    // A base made into what an earlier attempt left would not be empty.
    if (!platform::Efface_fichier(provisoire)) return false;
    try {
        {
            auto base = platform::Connexion::Cree_fichier(provisoire);
            for (const Table_schema& t : Tables_modele()) {
                base->Execute_sans_compte(Creation_table(t, Dialecte::Fichier));
                if (!t.cle.isEmpty()) base->Execute_sans_compte(Creation_cle(t.nom, t.cle));
            }
            base->Ferme();
        }
        if (platform::Renomme_fichier(provisoire, chemin)) return true;
    } catch (const std::exception&) {}
    // What was made goes; if it cannot, the next attempt refuses to start from it (above).
    static_cast<void>(platform::Efface_fichier(provisoire));
    return false;
}

namespace {

// MariaDB keeps a row within about 8000 bytes, texts counted at 4 bytes a character: a table wider
// than that (the factories table) keeps its texts outside the row, except those of its key.
QString Creation_table_source(const Table_schema& t, bool limite_ligne) {
    qint64 octets = 0;
    for (const Colonne& c : t.colonnes) octets += c.taille > 0 ? 4 * c.taille + 2 : 8;
    if (!limite_ligne || octets <= 8000) return Creation_table(t, Dialecte::Sql);
    QStringList decl;
    for (const Colonne& c : t.colonnes) {
        const bool texte = c.type == Type_colonne::Text || c.type == Type_colonne::Varchar;
        QString d =
            texte && !t.cle.contains(c.nom) ? c.nom + QStringLiteral(" TEXT") : Declaration_colonne(c, Dialecte::Sql);
        if (texte && c.non_nul && !t.cle.contains(c.nom)) d += QStringLiteral(" NOT NULL");
        decl << d;
    }
    return QStringLiteral("CREATE TABLE ") + t.nom + QLatin1Char('(') + decl.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace

void Cree_schema_source(platform::Connexion& connexion) {
    QStringList existantes;
    for (const QString& t : connexion.Tables()) existantes << t.toUpper();
    const QString sgbd = connexion.Nom_sgbd().toLower();
    const bool limite_ligne = sgbd.contains(QLatin1String("mariadb")) || sgbd.contains(QLatin1String("mysql"));
    for (const Table_schema& t : Tables_schema()) {
        if (existantes.contains(t.nom.toUpper())) continue;
        connexion.Execute_sans_compte(Creation_table_source(t, limite_ligne));
        if (!t.cle.isEmpty()) connexion.Execute_sans_compte(Creation_cle(t.nom, t.cle));
    }
    auto r = connexion.Requete(QStringLiteral("Select count(*) from ESPECES"));
    const bool vide = r->Fin() || r->Valeur(0).toLongLong() == 0;
    r->Ferme();
    if (vide) {
        for (const Espece_par_defaut& e : Especes_par_defaut()) {
            const QString sql = QStringLiteral("Insert into ESPECES(CODE_ESPECE,NOM_ESPECE) values(?,?)");
            Verifie_lignes(connexion.Execute(sql, {e.code, e.nom}), 1, sql, {e.code, e.nom});
        }
    }
}

QString Texte_de_cle(const QString& texte) {
    QString stocke;
    for (const char octet : texte.toUtf8()) {
        const auto c = static_cast<unsigned char>(octet);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '/')
            stocke += QLatin1Char(char(c));
        else
            stocke += QStringLiteral("~%1").arg(int(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return stocke;
}

QString Texte_lu_de_cle(const QString& stocke) {
    const auto chiffre = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    QByteArray octets;
    qsizetype debut = 0;  // of the characters kept as they are, not yet added
    for (qsizetype k = 0; k + 2 < stocke.size(); ++k) {
        if (stocke[k] != QLatin1Char('~') || !chiffre(stocke[k + 1]) || !chiffre(stocke[k + 2])) continue;
        octets += stocke.mid(debut, k - debut).toUtf8();
        octets += char(stocke.mid(k + 1, 2).toInt(nullptr, 16));
        k += 2;
        debut = k + 1;
    }
    octets += stocke.mid(debut).toUtf8();
    return QString::fromUtf8(octets);
}

bool Forme_de_cle(const QString& stocke) { return Texte_de_cle(Texte_lu_de_cle(stocke)) == stocke; }

void Elargit_colonnes_source(platform::Connexion& connexion, const QString& table) {
    const QString sgbd = connexion.Nom_sgbd().toLower();
    if (!sgbd.contains(QLatin1String("mariadb")) && !sgbd.contains(QLatin1String("mysql"))) return;
    const Table_schema* schema = Table_du_schema(table);
    if (!schema) return;
    QHash<QString, qint64> tailles;
    {
        auto r = connexion.Requete(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH FROM "
                                                  "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                                                  "UPPER(TABLE_NAME) = ?"),
                                   {schema->nom.toUpper()});
        for (; !r->Fin(); r->Suivant()) tailles.insert(r->Valeur(0).toString().toUpper(), r->Valeur(1).toLongLong());
    }
    for (const Colonne& c : schema->colonnes) {
        if (c.type != Type_colonne::Text && c.type != Type_colonne::Varchar) continue;
        const auto taille = tailles.constFind(c.nom.toUpper());
        if (taille == tailles.constEnd() || *taille >= c.taille) continue;
        connexion.Execute_sans_compte(QStringLiteral("ALTER TABLE ") + schema->nom + QStringLiteral(" MODIFY ") +
                                      Declaration_colonne(c, Dialecte::Sql));
    }
}

void Ajoute_colonnes_source(platform::Connexion& connexion, const QString& table) {
    const Table_schema* schema = Table_du_schema(table);
    if (!schema) return;
    QStringList presentes;
    for (const QString& c : connexion.Colonnes(schema->nom)) presentes << c.toUpper();
    if (presentes.isEmpty()) return;  // no table to complete
    for (const Colonne& c : schema->colonnes)
        if (!presentes.contains(c.nom.toUpper()))
            connexion.Execute_sans_compte(QStringLiteral("ALTER TABLE ") + schema->nom + QStringLiteral(" ADD ") +
                                          Declaration_colonne(c, Dialecte::Sql));
}

namespace {

// The tables made ready in this session, by own database: the postings open their memories for
// every run, and a data source's columns are not looked at again each time.
std::set<QString> tables_pretes;
const platform::Reinitialisation oubli_tables_pretes([] { tables_pretes.clear(); });

}  // namespace

void Prepare_table_propre(platform::Connexion& connexion, const QString& table) {
    const QString cle = connexion.Description() + QLatin1Char('\n') + table;
    if (tables_pretes.count(cle)) return;
    if (Existe_table_base_usines(table)) {
        if (!Base_fichier_active()) {
            Ajoute_colonnes_source(connexion, table);
            Elargit_colonnes_source(connexion, table);
        }
    } else {
        const Table_schema& schema = *Table_du_schema(table);
        const auto dialecte = Base_fichier_active() ? Dialecte::Fichier : Dialecte::Sql;
        connexion.Execute_sans_compte(Creation_table(schema, dialecte));
        connexion.Execute_sans_compte(Creation_cle(schema.nom, schema.cle));
    }
    tables_pretes.insert(cle);
}

}  // namespace foundation
