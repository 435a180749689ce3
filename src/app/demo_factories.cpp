// The demo's own database: USINES.MDB made from the template and brought to the current schema,
// holding three demo factories stored through the factory writer. Each factory delivers its files
// into a folder of its own under the demo's work folder.
#include <QDir>
#include <QFile>
#include <QImage>
#include <tuple>
#include <utility>
#include <vector>

#include "app/demo.h"
#include "app/demo_platform.h"
#include "app/demo_production.h"
#include "app/demo_supplementation.h"

#include "factories/correspondence/correspondence_tables.h"
#include "factories/masks/label_masks.h"
#include "factories/record/factory_fields.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/own_database/schema_patches.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/system_services.h"
#include "labels/label_file/label_file.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"

namespace app {
namespace {

using factories::usine;

struct Usine_demo {
    int16_t code;
    const char* nom;
    const char* site;
    int16_t type_transfert;  // 1 management only, 2 management and factory, 3 factory only
    const char* format_usine;
    const char* format_gestion;
};

// One demo factory in the record, delivering into `livraisons` + its name.
void Remplit_usine(const Usine_demo& d, const QString& dossier, const QString& livraisons) {
    usine = {};
    factories::Remet_valeurs_nulles(usine, factories::Table_usine::USINES);
    factories::Remet_valeurs_nulles(usine, factories::Table_usine::USINES_SUITE);
    factories::CODE_USINE = d.code;
    const QString nom = QString::fromUtf8(d.nom);
    const QString sortie = livraisons + nom + QLatin1Char('/');
    usine.NOM_USINE = nom;
    usine.CODE_USINE_ORBEN = QString::fromLatin1(d.site);
    usine.CODE_USINE_GESTION = QStringLiteral("G") + usine.CODE_USINE_ORBEN;
    usine.CODE_REGION = QStringLiteral("OU");
    usine.TYPE_TRANSFERT = d.type_transfert;
    usine.ENVOI_FORMULES = true;
    usine.ENVOI_ETIQUETTES = true;
    usine.DESCRIPTION_RENSEIGNEE = true;
    usine.EMAIL_FORMULATEUR_USINE = QStringLiteral("formulation@demo.invalid");
    // Formulas and labels come from the formulation system's stand-in in the demo folder.
    usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    usine.DSN_ORIGINE = dossier + QStringLiteral("FORMULATION.DB");
    usine.UID_ORIGINE = QStringLiteral("ORBEN");
    usine.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    usine.DSN_ORIGINE_ETIQ = usine.DSN_ORIGINE;
    usine.UID_ORIGINE_ETIQ = usine.UID_ORIGINE;
    usine.LONGUEUR_CODE_FORM = 6;
    usine.ENVOI_CODES_FORM_USINE = 1;
    usine.ENVOI_CODES_MATIERES_USINE = 1;
    usine.ENVOI_CODES_FORM_GESTION = 1;
    usine.ENVOI_CODES_MATIERES_GESTION = 1;
    if (d.type_transfert != 3) {
        usine.TYPE_DEST = QStringLiteral("TEXTE");
        usine.FORMAT_FICHIER_FORM_DEST = QString::fromLatin1(d.format_gestion);
        usine.CHEMIN_FICHIER_FORM_DEST = sortie + QStringLiteral("gestion/");
        usine.NOM_FICHIER_FORM_DEST = QStringLiteral("FORMULES.TXT");
    }
    if (d.type_transfert != 1) {
        usine.TYPE_DEST_USINE = QStringLiteral("TEXTE");
        usine.FORMAT_FICHIER_FORM_DEST_USINE = QString::fromLatin1(d.format_usine);
        usine.CHEMIN_FICHIER_FORM_DEST_USINE = sortie + QStringLiteral("usine/");
        usine.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("FORMULES.TXT");
        usine.NB_DECIMALES_USINE = 3;
    }
    // SAINT-MALO's labels also go as documents to the sales representatives who follow their
    // sequences; the labels tab's "Sélection" chooses which.
    usine.ENVOI_AUTO_FICHIER_DOC = d.code == 1;
    usine.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    usine.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    usine.CHEMIN_FICHIER_ETIQ_DEST[1] = sortie + QStringLiteral("etiquettes/");
    usine.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQUETTES.TXT");
    usine.FORMAT_RECUP_USINE = QStringLiteral("TEXTE");
    usine.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("FRMM");
    usine.CHEMIN_RECUP_USINE = sortie + QStringLiteral("production/");
    usine.NOM_MASQUE_DEFAUT = QString();
    usine.CODE_USINE_FABRICATION = d.code;
    // The versions sent go into production in the formulation base, except at BREST, whose files
    // reach only its management system, not a press.
    usine.MAJ_DATE_PROD = d.code != 3;
    Regle_supplementations_demo(usine, dossier);
    Regle_plateforme_etiquettes_demo(usine, d.code, dossier);
    if (d.code == 2) {
        // L'ISLE also takes premix XML files and feeds the outside feed system QUAMBEL.
        usine.ENVOI_XML = true;
        usine.ORIGINE_XML = sortie + QStringLiteral("xml_orben/");
        usine.DESTINATION_XML = sortie + QStringLiteral("premix/");
        usine.EMAIL_QUAMBEL = QStringLiteral("quambel@demo.invalid");
    }

    factories::liste_nutriments_usine = foundation::Nutriments_par_defaut();
    factories::nb_nutriments_usine = int16_t(factories::liste_nutriments_usine.size());
    // A species logo in a corner of the labels, its image among the demo's logos.
    factories::logos_espece = {{QStringLiteral("10"), dossier + QStringLiteral("logos/volaille.bmp"), 80, 5, 15, 15}};
    factories::NB_LOGOS_ESPECE = 1;
    // Its labels' documents for the representatives, whatever the product sequence they follow (35 to
    // 38), land in its documents folder.
    factories::destinations_sequences.clear();
    for (const char* sequence : {"35", "36", "37", "38"})
        factories::destinations_sequences.push_back(
            {QLatin1String(sequence), sortie + QStringLiteral("documents/"), false});
    factories::nb_destinations_sequences = int16_t(factories::destinations_sequences.size());
    Regle_envois_demo(d.code, sortie);
}

// The label formats of the demo factories: SAINT-MALO's labels go into one document a word
// processor opens, a page per label; BREST sends text files (ETQ) of its bulk labels and the files
// of its label printer (DMP) for its bag labels, both into its label folder.
void Regle_formats_etiquettes_demo(int16_t code) {
    if (code == 1) {
        usine.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("RTF");
        usine.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQUETTES.RTF");
    } else if (code == 3) {
        usine.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETQ");
        usine.DIFF_DEST_ETIQ_VRAC_SAC = true;
        usine.TYPE_DEST_ETIQ[2] = QStringLiteral("TEXTE");
        usine.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("DMP");
        usine.CHEMIN_FICHIER_ETIQ_DEST[2] = usine.CHEMIN_FICHIER_ETIQ_DEST[1];
        usine.NOM_FICHIER_ETIQ_DEST[2] = QString();
    }
}

// The settings windows of the editor, the prohibitions and the correspondence tables on demo data:
// L'ISLE sends its bag labels elsewhere and numbers nutrients and raw materials its own way;
// SAINT-MALO has supplementation settings.
bool Complete_reglages_demo(const Usine_demo& d, const QString& dossier) {
    Regle_formats_etiquettes_demo(d.code);
    if (d.code == 1) {
        usine.MODE_CALCUL_SUPPL = 2;
        usine.POURCENTAGE_INCORPORATION = 15;
        usine.ARCHIVAGE_FORM_SUPPL = 90;
        usine.ATTRIBUTION_MANUELLE_CUS = false;
        usine.ATTRIBUTION_MANUELLE_CGS = true;
        usine.ENTETE_CUS = QStringLiteral("S");
        usine.CODE_DANS_CUS = true;
        usine.CODE_USINE_DANS_CUS = true;
        usine.CODE_SUPPL_DANS_CUS = true;
        usine.SEPARATEUR_CUS = QStringLiteral("-");
        usine.LONGUEUR_SUFFIXE_CUS = 2;
        usine.TYPE_NOM_ETIQUETTE = 1;
    }
    if (d.code != 2) return true;
    // One label file per label in its folder; the bag labels go to the factory's FTP server (the
    // demo's), and their sending is confirmed by mail.
    usine.NOM_FICHIER_ETIQ_DEST[1] = QString();
    usine.DIFF_DEST_ETIQ_VRAC_SAC = true;
    usine.TYPE_DEST_ETIQ[2] = QStringLiteral("FTP");
    usine.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
    usine.CHEMIN_FICHIER_ETIQ_DEST[2] = usine.CHEMIN_FICHIER_ETIQ_DEST[1];
    usine.FTP_FICHIER_ETIQ_DEST[2] = QStringLiteral("ftp://127.0.0.1:%1/lisle").arg(port_ftp_demo);
    usine.EMAIL_FICHIER_ETIQ_DEST[2] = QStringLiteral("etiquettes.sacs@demo.invalid");
    usine.ENVOI_EMAIL_CONF_ETIQ[2] = true;
    usine.ADRESSE_CONF_ETIQ_1[2] = QStringLiteral("etiquettes.sacs@demo.invalid");
    usine.EXTRACTION_10001_10004[1] = 3;
    usine.TABLES_CORRESPONDANCE = true;
    usine.CHEMIN_TABLES_COR = dossier + QStringLiteral("TABLES");
    usine.NOM_TABLE_COR_NU = QStringLiteral("NUTRI.COR");
    usine.NOM_TABLE_COR_MP = QStringLiteral("MATIERES.COR");
    const QString tables = platform::Avec_separateur_final(usine.CHEMIN_TABLES_COR);
    QString erreur;
    return platform::Cree_dossier(tables) &&
           factories::Ecrit_fichier_table_cor(tables + QStringLiteral("NUTRI.COR"),
                                              tables + QStringLiteral("NUTRI.AST"),
                                              factories::Genre_table_cor::Nutriments,
                                              {{"1", "1208", "1", QStringLiteral("PROTEINE BRUTE")},
                                               {"2", "1210", "1", QStringLiteral("MATIERES GRASSES")},
                                               {"3", "1215", "1", QStringLiteral("CELLULOSE BRUTE")},
                                               {"4", "1220", "0", QStringLiteral("CENDRES BRUTES")},
                                               {"5", "1301", "1", QStringLiteral("HUMIDITE")}},
                                              erreur) &&
           factories::Ecrit_fichier_table_cor(tables + QStringLiteral("MATIERES.COR"),
                                              tables + QStringLiteral("MATIERES.AST"),
                                              factories::Genre_table_cor::Matieres,
                                              {{"BLE", "301", "1", QString::fromUtf8("BLÉ TENDRE")},
                                               {"MAIS", "302", "1", QString::fromUtf8("MAÏS GRAIN")},
                                               {"TTSOJA", "410", "1", QStringLiteral("TOURTEAU DE SOJA 48")},
                                               {"ORGE", "305", "1", QStringLiteral("ORGE")}},
                                              erreur);
}

// L'ISLE's premix XML side: the formulation system's XML files of its formulas (one per version
// a formula may have), the recipients of the sheets, and the nutrient sequences QUAMBEL receives.
bool Prepare_xml_demo(const QString& sortie, QString& erreur) {
    const QString xml = sortie + QStringLiteral("xml_orben/");
    if (!platform::Cree_dossier(xml) || !platform::Cree_dossier(sortie + QStringLiteral("premix/"))) {
        erreur = QStringLiteral("les dossiers XML de la démonstration ne peuvent être créés dans ") + sortie;
        return false;
    }
    // The formulas of site 22: the older ones (any of their versions) and those numbered after it.
    QList<std::pair<int, int>> fichiers;
    for (int i = 1; i < 60; i += 3)
        for (int v = 1; v <= 4; ++v) fichiers.append({10001 + i, v});
    for (int k = 1; k <= 3; ++k) fichiers.append({22000000 + k, 1});
    for (const auto& [nr, v] : fichiers) {
        const QString numero = QString::number(nr);
        QFile f(xml + QStringLiteral("fo_") + numero + QLatin1Char('_') + QString::number(v) + QStringLiteral(".xml"));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<formule numero=\"" + numero.toLatin1() +
                    "\" version=\"" + QByteArray::number(v) + "\"/>\r\n") < 0) {
            erreur = QStringLiteral("les fichiers XML de la démonstration ne peuvent être écrits dans ") + xml;
            return false;
        }
    }
    try {
        foundation::base_usines->Execute_une_ligne(
            QStringLiteral("Insert into DESTINATAIRE_XML(CODE_USINE,EMAIL_DESTINATAIRE) values(2,?)"),
            {QStringLiteral("premix@demo.invalid")});
        foundation::base_usines->Execute_sans_compte(QStringLiteral("Delete from SEQ_QUAMBERIO where CODE_USINE = 22"));
        for (int s = 1; s <= 15; ++s)
            foundation::base_usines->Execute_une_ligne(
                QStringLiteral("Insert into SEQ_QUAMBERIO(CODE_USINE,SEQUENCE) values(22,?)"), {QString::number(s)});
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("les destinataires XML de la démonstration ne peuvent être créés : ") + e.description;
        return false;
    }
    return true;
}

// SAINT-MALO's bag mask: the mill's logo in a corner, the batch number asked at print time, the
// product's barcode, and its name turned along the right edge; the text lines fill the body zone.
bool Ecrit_masque_demo(const QString& dossier) {
    QImage logo(240, 120, QImage::Format_RGB32);
    logo.fill(QColor(0, 70, 140));
    const QString chemin_logo = dossier + QStringLiteral("logos/moulin.png");
    if (!logo.save(chemin_logo)) return false;
    factories::masque_courant = {0.7, 5, 18, 80, 75, QStringLiteral("SAC 25 KG")};
    factories::logos_masque = {{5, 2, 22, 8, chemin_logo}};
    factories::textes_masque = {
        {32, 3, 40, 5, 0, QStringLiteral("Lot n° §LOT - §NOW"), QStringLiteral("Arial"), 10, true, false, false, false,
         0},
        {32, 9, 45, 7, 0, QStringLiteral("§CODEBARRE"), QStringLiteral("Arial"), 10, false, false, false, true, 1},
        {90, 20, 6, 70, 90, QStringLiteral("§NOM"), QStringLiteral("Arial"), 12, true, false, false, false, 0}};
    const bool ecrit = factories::Ecrit_zone_masque(1, 1) && factories::Ecrit_logos_masque(1, 1) &&
                       factories::Ecrit_textes_masque(1, 1);
    factories::masque_courant = {};
    factories::logos_masque.clear();
    factories::textes_masque.clear();
    return ecrit;
}

// A label file as the factories receive them, for the command line's print (pirandel -E).
bool Ecrit_etiquette_demo(const QString& dossier) {
    if (!platform::Cree_dossier(dossier + QStringLiteral("etiquettes"))) return false;
    const auto ligne = [](const char* texte, double taille, bool gras = false, int16_t alignement = 1) {
        formula::Type_ligne_etiquette_simplifiee l;
        l.numero_etiquette = 0;
        l.nom_produit = QStringLiteral("PORCELET 2EME AGE GRANULE");
        l.code_produit = QStringLiteral("P2100");
        l.version_affichee = 4;
        l.texte = QString::fromUtf8(texte);
        l.police = QStringLiteral("Arial");
        l.taille = taille;
        l.gras = gras;
        l.largeur = 120;
        l.alignement = alignement;
        l.code_barre = QStringLiteral("3760000021004");
        l.langue = QStringLiteral("FR");
        return l;
    };
    const labels::Lignes_simplifiees lignes = {
        ligne("ALIMENT COMPLET POUR PORCELETS DE 12 A 25 KG", 12, true, 2),
        ligne("PORCELET 2EME AGE GRANULE", 11, true, 2),
        ligne("Constituants analytiques :", 9, true),
        ligne("Protéine brute                      17.50 %", 9),
        ligne("Matières grasses brutes              4.20 %", 9),
        ligne("Cellulose brute                      3.80 %", 9),
        ligne("Cendres brutes                       5.60 %", 9),
        ligne("Composition : blé, orge, tourteau de soja, maïs, son de blé, carbonate de calcium.", 9),
        ligne("A distribuer à volonté, avec de l'eau propre en permanence.", 9),
        ligne("Fabriqué par le moulin de SAINT-MALO, 35400 SAINT-MALO - FR 35.288.001 CE", 8)};
    return platform::Ecrit_fichier_windows(dossier + QStringLiteral("etiquettes/P2100.LLB"),
                                           labels::Lignes_fichier_llb(lignes, {}));
}

// Two sales representatives, each following product sequences of the formulation base in some of
// the demo factories; both follow sequence 35 at SAINT-MALO, and PONTIVY sends both every label.
bool Cree_commerciaux_demo(QString& erreur) {
    try {
        const std::tuple<int, const char*, const char*> commerciaux[] = {
            {1, "LE GALL YANN", "yann.legall@demo.invalid"}, {2, "MORVAN CLAIRE", "claire.morvan@demo.invalid"}};
        for (const auto& [code, nom, email] : commerciaux)
            foundation::base_usines->Execute_une_ligne(
                QStringLiteral("Insert into COMMERCIAL(CODE_COMMERCIAL,NOM_COMMERCIAL,EMAIL_COMMERCIAL) values(?,?,?)"),
                {code, QString::fromUtf8(nom), QString::fromUtf8(email)});
        // (factory, sequence, representative)
        const std::tuple<int, const char*, int> suivies[] = {{1, "35", 1}, {1, "36", 1}, {2, "35", 1},
                                                             {1, "35", 2}, {1, "37", 2}, {1, "38", 2},
                                                             {3, "37", 2}, {7, "36", 1}, {7, "37", 2}};
        for (const auto& [usine_suivie, sequence, code] : suivies)
            foundation::base_usines->Execute_une_ligne(
                QStringLiteral(
                    "Insert into SEQUENCE_COMMERCIAL(CODE_USINE,CODE_SEQUENCE,CODE_COMMERCIAL) values(?,?,?)"),
                {usine_suivie, QString::fromLatin1(sequence), code});
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("les commerciaux de démonstration ne peuvent être créés : ") + e.description;
        return false;
    }
    return true;
}

}  // namespace

bool Cree_usines_demo(const QString& dossier, QString& erreur) {
    auto& site = foundation::configuration_site;
    const auto site_avant = site;
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    const auto fin = [&](bool ok) {
        if (foundation::base_usines) foundation::base_usines->Ferme();
        foundation::base_usines.reset();
        site = site_avant;
        return ok;
    };
    try {
        if (!foundation::Prepare_fichier_usines() || !foundation::Applique_patches()) {
            erreur = QStringLiteral("la base USINES.MDB ne peut être créée dans ") + dossier;
            return fin(false);
        }
        foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("la base USINES.MDB ne peut être créée : ") + e.description;
        return fin(false);
    }

    const QString livraisons = dossier + QStringLiteral("TEMP/livraisons/");
    // The species logos the factory editor's file chooser offers.
    if (!platform::Cree_dossier(dossier + QStringLiteral("logos"))) {
        erreur = QStringLiteral("le dossier des logos ne peut être créé : ") + platform::Erreur_ecriture();
        return false;
    }
    for (const auto& [nom, couleur] : {std::pair{"volaille.bmp", Qt::darkYellow}, std::pair{"porc.jpg", Qt::magenta},
                                       std::pair{"bovin.bmp", Qt::darkGreen}}) {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(couleur);
        image.save(dossier + QStringLiteral("logos/") + QLatin1String(nom));
    }
    static const Usine_demo usines[] = {
        {1, "SAINT-MALO", "21", 3, "RJE", ""},
        {2, "L'ISLE", "22", 2, "LIM", "ALL"},
        {3, "BREST", "30", 1, "", "DAT"},
        {7, "PONTIVY", "27", 2, "", ""},
    };
    for (const auto& d : usines) {
        Remplit_usine(d, dossier, livraisons);
        Complete_usine_demo(d.code, dossier);
        Regle_production_demo(usine, d.code, dossier);
        if (!Complete_reglages_demo(d, dossier)) {
            erreur = QStringLiteral("les tables de correspondance de démonstration ne peuvent être écrites");
            return fin(false);
        }
        for (const QString& sous : {QStringLiteral("gestion"), QStringLiteral("usine"), QStringLiteral("etiquettes"),
                                    QStringLiteral("production"), QStringLiteral("documents")})
            if (!platform::Cree_dossier(livraisons + QString::fromUtf8(d.nom) + QLatin1Char('/') + sous)) {
                erreur =
                    QStringLiteral("les dossiers de livraison ne peuvent être créés : ") + platform::Erreur_ecriture();
                return false;
            }
        if (!factories::Ecrit_usine()) {
            erreur = QStringLiteral("l'usine ") + usine.NOM_USINE + QStringLiteral(" ne peut être enregistrée");
            return fin(false);
        }
    }
    if (!Ecrit_masque_demo(dossier) || !Ecrit_etiquette_demo(dossier)) {
        erreur = QStringLiteral("le masque et l'étiquette de démonstration ne peuvent être écrits");
        return fin(false);
    }
    // Whoever runs the demo is its administrator, with a right on every demo factory, so every
    // menu can be tried.
    try {
        const QString login = foundation::Renvoie_utilisateur_reseau();
        foundation::base_usines->Execute_une_ligne(
            QStringLiteral("Insert into UTILISATEUR(CODE_UTILISATEUR,LOGIN,ADMIN,NOM) values(1,?,-1,?)"),
            {login, QStringLiteral("ADMINISTRATEUR DE DEMONSTRATION")});
        for (const auto& d : usines)
            foundation::base_usines->Execute_une_ligne(
                QStringLiteral("Insert into DROIT_UTILISATEUR(CODE_UTILISATEUR,CODE_USINE) values(1,?)"), {d.code});
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("l'utilisateur de démonstration ne peut être créé : ") + e.description;
        return fin(false);
    }
    // The production prohibitions and their comments, one left without comment.
    try {
        const std::pair<const char*, const char*> interdits[] = {
            {"ANTIBIOTIQUE", "Aliment médicamenteux : délai d'attente avant abattage"},
            {"FARINES ANIMALES", "Interdit aux ruminants"},
            {"MEDICAMENT", "Interdit aux vaches laitières en lactation"},
            {"OGM", nullptr}};
        for (const auto& [code, texte] : interdits)
            foundation::base_usines->Execute_une_ligne(
                QStringLiteral("Insert into INTERDITS(CODE_INTERDIT,TEXTE_INTERDIT) values(?,?)"),
                {QString::fromUtf8(code),
                 texte ? QVariant(QString::fromUtf8(texte)) : QVariant(QMetaType::fromType<QString>())});
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("les interdits de démonstration ne peuvent être créés : ") + e.description;
        return fin(false);
    }
    // The formulation system's species, each tied to its management species, and those each site
    // feeds (the editor's species grid and the species logos name them).
    try {
        const std::tuple<int, const char*, const char*> especes[] = {
            {10, "VOLAILLE CHAIR", "L"}, {20, "PONDEUSE", "B"},       {30, "PORC CROISSANCE", "N"},
            {40, "BOVIN VIANDE", "J"},   {50, "VACHE LAITIERE", "K"}, {60, "LAPIN", "R"}};
        for (const auto& [code, nom, gescom] : especes)
            foundation::base_usines->Execute_une_ligne(
                QStringLiteral("Insert into ESPECES_ORBEN(CODE_ESPECE,NOM_ESPECE,CODE_GESCOM) values(?,?,?)"),
                {code, QString::fromUtf8(nom), QString::fromUtf8(gescom)});
        // A site's species are management species (ESPECES), those of the formulation species it feeds.
        const std::pair<const char*, std::vector<const char*>> par_site[] = {
            {"21", {"L", "B", "N"}}, {"22", {"L", "N", "J", "K"}}, {"30", {"J", "K"}}, {"27", {"L", "N"}}};
        for (const auto& [site, codes] : par_site)
            for (const char* code : codes)
                foundation::base_usines->Execute_une_ligne(
                    QStringLiteral("Insert into ESPECE_USINE(CODE_USINE,CODE_ESPECE) values(?,?)"),
                    {QString::fromUtf8(site), QString::fromUtf8(code)});
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("les espèces de démonstration ne peuvent être créées : ") + e.description;
        return fin(false);
    }
    if (!Prepare_xml_demo(livraisons + QStringLiteral("L'ISLE/"), erreur)) return fin(false);
    if (!Cree_commerciaux_demo(erreur)) return fin(false);
    return fin(true);
}

}  // namespace app
