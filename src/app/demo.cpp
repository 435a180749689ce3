#include "app/demo.h"

#include <QDir>

#include "app/demo_formulation.h"
#include "app/demo_production.h"
#include "app/demo_supplementation.h"
#include "foundation/startup/system_services.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"

namespace app {

namespace {

// The Word models the settings expect beside the settings file, as plain RTF documents that the
// transfers complete.
bool Ecrit_modeles(const QString& dossier) {
    const QStringList modele = {QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0"),
                                QStringLiteral("{\\fonttbl{\\f0\\fmodern Courier New;}}"), QStringLiteral("\\f0\\fs20"),
                                QStringLiteral("}")};
    return platform::Ecrit_fichier_windows(dossier + QStringLiteral("MODELE_RJE.DOC"), modele) &&
           platform::Ecrit_fichier_windows(dossier + QStringLiteral("MODELE_LLB.DOC"), modele);
}

// The formulation software's folder, with the product-sequence list the label windows read for a
// factory whose labels do not come from the formulation base (its first line is a heading): the
// same sequences as the base's.
bool Ecrit_dossier_formulation(const QString& orben) {
    if (!platform::Cree_dossier(orben + QStringLiteral("VVD"))) return false;
    return platform::Ecrit_fichier_windows(
        orben + QStringLiteral("VVD/SP_SEQ.CL"),
        {QStringLiteral("SEQUENCES"), QStringLiteral("35 Gamme standard"), QStringLiteral("36 Gamme croissance"),
         QStringLiteral("37 Gamme finition"), QStringLiteral("38 Gamme biologique")});
}

// Whoever runs the demo has a formulation profile that sees every nutrient, as the QUAMBEL choice
// lists only the nutrients the user may see.
bool Ajoute_profil_demo(const QString& chemin, QString& erreur) {
    try {
        const auto base = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN"));
        base->Execute_une_ligne(QStringLiteral("INSERT INTO GBR(CODE,GBR_OS) VALUES('DEMO',?)"),
                                {foundation::Renvoie_utilisateur_reseau()});
        base->Execute_une_ligne(QStringLiteral("INSERT INTO GBR_AUT(GBR_CODE,AUT_NR) VALUES('DEMO',1)"));
        base->Execute_une_ligne(QStringLiteral("INSERT INTO AUT(NR,NU_AL_VIS) VALUES(1,1)"));
        base->Ferme();
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("le profil de démonstration ne peut être créé : ") + e.description;
        return false;
    }
    return true;
}

}  // namespace

bool Prepare_demo(const QString& dossier_demande, QString& erreur) {
    const QString dossier = platform::Avec_separateur_final(QDir(dossier_demande).absolutePath());
    if (!platform::Cree_dossier(dossier + QStringLiteral("TEMP"))) {
        erreur = QStringLiteral("le dossier ") + dossier + QStringLiteral(" ne peut être créé");
        return false;
    }
    const QString orben = dossier + QStringLiteral("ORBEN/");
    if (!Ecrit_dossier_formulation(orben) || !Ecrit_modeles(dossier)) {
        erreur = QStringLiteral("les fichiers de la démonstration ne peuvent être écrits dans ") + dossier;
        return false;
    }
    // Every key the program reads: a key left out would be given its first-start value, which the
    // program writes back into the file and the next saving of the settings keeps. The names are
    // in capitals, as the settings window saves them.
    const QStringList ini = {
        QStringLiteral("[SITE]"),
        QStringLiteral("SOCIETE=FERU-BRULVEN"),
        QStringLiteral("LOGO="),
        QStringLiteral("PASSWORD="),
        QStringLiteral("NOM_FORMULATEUR=FORMULATEUR DEMO"),
        QStringLiteral("EMAIL_FORMULATEUR=formulation@demo.invalid"),
        QStringLiteral("NOM_SITE=DEMONSTRATION"),
        QStringLiteral("REPERTOIRE_ORBEN=") + orben,
        QStringLiteral("TYPE_BASE_USINES=ACCESS"),
        QStringLiteral("CHEMIN_BASE_USINES=") + dossier,
        QStringLiteral("PROVIDER=OO4O"),
        QStringLiteral("VERSION_ORACLE=9"),
        QStringLiteral("REP_TEMP=") + dossier + QStringLiteral("TEMP/"),
        QStringLiteral("IMPRIMANTE_GENERIQUE=") + platform::nom_imprimante_pdf,
        QStringLiteral("IMPRIMANTE_GENERIQUE_A3=") + platform::nom_imprimante_pdf,
        QStringLiteral("WORD_PRESENT=OUI"),
        QStringLiteral("UTILISATION_WORD=OUI"),
        QStringLiteral("IMPRESSION_PDF=NON"),
        QStringLiteral("TYPE_MESSAGERIE=SMTP"),
        // The demo's own mail and FTP servers, which the run command starts.
        QStringLiteral("ADRESSE_SMTP=127.0.0.1:%1").arg(port_smtp_demo),
        QStringLiteral("FTP_SERVEUR_DEFAUT=127.0.0.1:%1").arg(port_ftp_demo),
        QStringLiteral("FTP_UTILISATEUR_DEFAUT=") + QLatin1String(utilisateur_ftp_demo),
        QStringLiteral("FTP_MOT_DE_PASSE_DEFAUT=") + QLatin1String(mot_de_passe_ftp_demo),
        QStringLiteral("USINE_DEFAUT=SAINT-MALO"),
        QStringLiteral("FORMAT_DATE_ODBC=dd/mm/yyyy"),
        QStringLiteral("GESTION_ETIQ=OUI"),
        QStringLiteral("TYPE_CODE_BARRE=CODE39"),
        QStringLiteral("TOLERANCE_ETIQUETTE=1"),
        QStringLiteral("MAJ_DATE_PROD_ORBEN=OUI"),
        QStringLiteral("GESTION_MULTI_ETIQUETTES=OUI"),
        QStringLiteral("AIDE_POURCENTAGE=NON"),
        QStringLiteral("BOUTON_RAFRAICHIR=NON"),
        QStringLiteral("IMPRESSION_ZEDOVIV=NON"),
        QStringLiteral("RAFRAICHISSEMENT_AUTOMATIQUE=OUI"),
        QStringLiteral("FTP_DOS=NON"),
        QStringLiteral("CALCUL_DELAI_ATTENTE=NON"),
        QStringLiteral("ENVOI_SYSTEMATIQUE_RJE=OUI"),
        QStringLiteral("ESPECES_DANS_ORBEN=NON"),
        QStringLiteral("ALPHA=NON"),
        QStringLiteral("ENLEVER_POURCENTAGES=NON"),
        QStringLiteral("TRANSFERT_AUTOMATIQUE=NON"),
        QStringLiteral("ACTIVE_DIRECTORY=NON"),
        QStringLiteral("PARTAGE_KAPLUND=") + dossier + QStringLiteral("TEMP/partage/"),
        QStringLiteral("DSN_COMMANDES=") + dossier + QStringLiteral("COMMANDES.DB"),
        // The demo's label platform (pirandel-demo --plateforme) answers within a second.
        QStringLiteral("ATTENTE_REPONSE_TAVLIN=5"),
    };
    if (!platform::Ecrit_fichier_windows(dossier + QStringLiteral("PIRANDEL.INI"), ini)) {
        erreur = QStringLiteral("PIRANDEL.INI ne peut être écrit dans ") + dossier;
        return false;
    }
    if (!Cree_usines_demo(dossier, erreur)) return false;
    if (!Cree_bases_exterieures_demo(dossier, erreur)) return false;
    // The formulation base the demo factories read their formulas from (their DSN_ORIGINE).
    Echelle_formulation echelle;
    echelle.formules_site = 3;  // labels the transfer window lists for each demo factory
    // PONTIVY's formulas, which it takes into the factory system MOVANE.
    echelle.site_ajoute = QStringLiteral("27");
    echelle.nom_site_ajoute = QStringLiteral("PONTIVY");
    echelle.formules_site_ajoute = 12;
    if (!Cree_formulation_demo(dossier + QStringLiteral("FORMULATION.DB"), echelle, 20261214, erreur)) return false;
    if (!Cree_base_commandes_demo(dossier, platform::Aujourdhui(), erreur)) return false;
    if (!Ajoute_profil_demo(dossier + QStringLiteral("FORMULATION.DB"), erreur)) return false;
    if (!Cree_tables_partagees_demo(dossier + QStringLiteral("FORMULATION.DB"),
                                    dossier + QStringLiteral("FORMULATION_GROUPE.DB"), erreur))
        return false;
    if (!Ecrit_sources_odbc_demo(dossier, erreur)) return false;
    if (!Ecrit_recodification_demo(dossier, dossier + QStringLiteral("FORMULATION.DB"), erreur)) return false;
    if (!Cree_production_demo(dossier, platform::Aujourdhui(), erreur)) return false;
    if (!Remplit_imports_demo(dossier, erreur)) return false;
    if (!Met_en_attente_demo(dossier, erreur)) return false;
    return true;
}

}  // namespace app
