#include "app/demo_supplementation.h"

#include <QDir>
#include <QFile>

#include "formula/supplementation/archiving.h"
#include "foundation/databases/maker_tables.h"
#include "label_delivery/label_platform/exchange.h"
#include "platform/text/textfile.h"

namespace app {
namespace {

const QString site_demo = QStringLiteral("21");

// SAINT-MALO's exchange folder with the label platform, which only keeps what its order lines'
// label requests left there.
QString Dossier_echange_demo(const QString& dossier) { return dossier + QStringLiteral("TEMP/tavlin-saint-malo/"); }

void Ligne(platform::Connexion& base, const QString& table, const QString& colonnes, const QVariantList& valeurs) {
    QStringList marques;
    for (int i = 0; i < valeurs.size(); ++i) marques << QStringLiteral("?");
    base.Execute_une_ligne(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, colonnes, marques.join(QLatin1Char(','))),
        valeurs);
}

QString Premier(platform::Connexion& base, const QString& sql, const QVariantList& valeurs) {
    auto r = base.Requete(sql, valeurs);
    return r->Fin() ? QString() : r->Valeur(0).toString();
}

}  // namespace

void Regle_supplementations_demo(factories::Type_configuration_usine& usine, const QString& dossier) {
    if (usine.CODE_USINE_ORBEN != site_demo) return;
    // Its orders base, opened with the factory (the transfer window's menu "Commandes"), and the
    // exchange folder its orders' label requests went through.
    usine.DSN_QIR_GESCOM = dossier + QStringLiteral("COMMANDES.DB");
    usine.CHEMIN_TAVLIN = Dossier_echange_demo(dossier);
    usine.GESTION_SUPPL = true;
    usine.GESTION_SUPPL_FORM = true;
    usine.GESTION_SUPPL_ETIQ = true;
    usine.CREATION_FORMULE_MINERALE = true;
    usine.MODE_CALCUL_SUPPL = 2;
    usine.POURCENTAGE_INCORPORATION = 20;
    usine.BASE_FM = 5000;
    usine.PLAFOND_FM = 5999;
    // Factory codes: "S", the base factory code and two digits; management codes: the base
    // management code, "+" and the supplementation code.
    usine.ENTETE_CUS = QStringLiteral("S");
    usine.CODE_DANS_CUS = true;
    usine.CODE_USINE_DANS_CUS = true;
    usine.LONGUEUR_SUFFIXE_CUS = 2;
    usine.CODE_DANS_CGS = true;
    usine.SEPARATEUR_CGS = QStringLiteral("+");
    usine.CODE_SUPPL_DANS_CGS = true;
    usine.LONGUEUR_SUFFIXE_CGS = 2;
    usine.MODE_ATTRIBUTION_NUS = 0;
    usine.MODE_ATTRIBUTION_NGS = 1;
}

void Ajoute_supplementations_demo(const platform::Connexion_ptr& base, const QDate& jour) {
    foundation::Verifie_existence_tables_supplementation(base, true);
    // Made at their first size, then given their later mineral columns, as on a site's base.
    for (int i = 0; i < 3; ++i) foundation::Verifie_existence_tables_mineraux(base);
    auto& b = *base;
    const int site = site_demo.toInt();

    // The catalogue: a medicated premix and a trace-element one (raw materials of the demo base).
    Ligne(b, "VESTRIM_SUPPL", "Code_usine,Code_supplementation,Nom_supplementation,Date_creation,Medicamenteuse,Negoce",
          {site, "M1", "AMOXICILLINE 1 %", "2026-06-01 00:00:00", 1, 0});
    Ligne(b, "VESTRIM_SUPPL", "Code_usine,Code_supplementation,Nom_supplementation,Date_creation,Medicamenteuse,Negoce",
          {site, "CU", "CUIVRE ET ZINC", "2026-06-01 00:00:00", 0, 0});
    Ligne(b, "VESTRIM_DETAIL_SUPPL", "Code_usine,Code_supplementation,Code_mp,Pourcentage_mp,Nom_mp",
          {site, "M1", "1026", 1.0, "PREMIX PORCELET"});
    Ligne(b, "VESTRIM_DETAIL_SUPPL", "Code_usine,Code_supplementation,Code_mp,Pourcentage_mp,Nom_mp",
          {site, "CU", "1029", 0.3, "OXYDE DE MAGNESIUM"});
    Ligne(b, "VESTRIM_DETAIL_SUPPL", "Code_usine,Code_supplementation,Code_mp,Pourcentage_mp,Nom_mp",
          {site, "CU", "1019", 0.2, "SEL"});

    // The medicated premix is for piglets only; the trace elements for poultry and pigs.
    for (const auto& [code, espece] : {std::pair{"M1", "N"}, std::pair{"CU", "L"}, std::pair{"CU", "N"}})
        Ligne(b, "VESTRIM_ESPECE_SUPPL", "Code_usine,Code_supplementation,Code_espece", {site, code, espece});

    // Supplemented formulas on the first formulas of the site (their factory and management codes
    // are their numbers: the demo factory sends numbers).
    struct Supplementee {
        const char* base;
        const char* suppl;
        const char* nom_suppl;
        int rang;
        int active;
    };
    const Supplementee supplementees[] = {{"10001", "M1", "AMOXICILLINE 1 %", 1, 1},
                                          {"10001", "CU", "CUIVRE ET ZINC", 2, 1},
                                          {"10004", "M1", "AMOXICILLINE 1 %", 1, 1},
                                          {"10007", "CU", "CUIVRE ET ZINC", 1, 0}};
    for (const Supplementee& s : supplementees) {
        const QString base_nr = QLatin1String(s.base);
        const QString nom = Premier(b, "SELECT DESCR FROM SP_TAAL WHERE SP_NR = ? AND TAAL_CODE = 'FR'", {base_nr});
        const QString suppl = QLatin1String(s.suppl);
        Ligne(b, "VESTRIM_FORM_SUPPL",
              "Code_usine,Code_orben_base,Code_supplementation,Nom_formule_supplementee,Code_gescom,Code_formule_usine,"
              "Date_creation,Active,Code_usine_base,Code_gescom_base,Nom_formule_supplementee_usine,Nom_gescom_base,"
              "Nom_orben_base,Version_orben",
              {site, base_nr, suppl, nom + QStringLiteral("+") + QString::fromUtf8(s.nom_suppl),
               base_nr + QStringLiteral("+") + suppl,
               QStringLiteral("S%1%2").arg(base_nr).arg(s.rang, 2, 10, QLatin1Char('0')), "2026-09-15 00:00:00",
               s.active, base_nr, base_nr, nom + QStringLiteral("+") + suppl, nom, nom, 1});
    }

    // A rinse formula: after a medicated batch, part of the first raw material of 10004 is replaced
    // by wheat that flushes the line.
    const QString mp = Premier(b,
                               "SELECT GS_NR FROM ST_PFO_GS WHERE SP_NR = 10004 AND VE_NR = (SELECT MAX(VE_NR) FROM "
                               "ST_PFO WHERE SP_NR = 10004) ORDER BY AANDEEL DESC",
                               {});
    if (!mp.isEmpty())
        Ligne(b, "VESTRIM_FORM_AVEC_RINCAGE", "Code_usine,Code_formule,Code_mp,Code_mp_subst,Pourcentage",
              {site, "10004", mp, "1001", 1.5});

    // A mineral order of the day on formula 10001: calcium carbonate and salt added at loading.
    Ligne(b, "VESTRIM_FORM_MIN",
          "CODE_USINE,CODE_COMMANDE,NO_LIGNE,CODE_GESCOM_BASE,CODE_USINE_BASE,NOM_PRODUIT_BASE,QUANTITE_BASE,"
          "CODE_MINERAL_1,QTE_MINERAL_1,CODE_MINERAL_2,QTE_MINERAL_2,NOM_FORMULE_MINERALE,CODE_GESCOM,"
          "CODE_FORMULE_USINE,DATE_CREATION",
          {site, "2612", 1, "10001", "10001", Premier(b, "SELECT DESCR FROM SP_TAAL WHERE SP_NR = 10001", {}), 24000,
           "1017", 240.0, "1019", 48.0, "10001+MINERAUX CM261201", "FM5001", "5001",
           QDateTime(jour, QTime(6, 30)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

namespace {

// A request's trace copy, or an answer, in SAINT-MALO's exchange folder, made at `moment`; a file
// that cannot be written stops the demo's making (its caller reports the error).
void Fichier_echange(const QString& chemin, const QDateTime& moment, int32_t etiquette = -1) {
    const QByteArray contenu = etiquette < 0
                                   ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LabelRequests/>\r\n")
                                   : QStringLiteral(
                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Answer><LabelRequests>"
                                         "<LabelRequest><LabelHistoryId>%1</LabelHistoryId></LabelRequest>"
                                         "</LabelRequests></Answer>\r\n")
                                         .arg(etiquette)
                                         .toUtf8();
    QFile f(chemin);
    if (!platform::Cree_dossier(QFileInfo(chemin).path()) || !platform::Ecrit_fichier_octets(chemin, contenu) ||
        !f.open(QIODevice::ReadWrite) || !f.setFileTime(moment, QFileDevice::FileModificationTime))
        throw platform::Erreur_base(platform::erreurs_base::ouverture_impossible,
                                    chemin + QStringLiteral(" ne peut être écrit"));
}

}  // namespace

bool Cree_base_commandes_demo(const QString& dossier, const QDate& jour, QString& erreur) {
    const QString chemin = dossier + QStringLiteral("COMMANDES.DB");
    try {
        if (!platform::Efface_fichier(chemin))
            throw platform::Erreur_base(platform::erreurs_base::ouverture_impossible,
                                        chemin + QStringLiteral(" ne peut être remplacée"));
        auto base = platform::Connexion::Cree_fichier(chemin);
        formula::Cree_schema_commandes(*base);
        auto formulation = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("FORMULATION.DB"), true);
        const auto nom = [&](const char* sql, int nr) { return Premier(*formulation, QLatin1String(sql), {nr}); };
        const auto produit = [&](int nr) { return nom("SELECT DESCR FROM SP_TAAL WHERE SP_NR = ?", nr); };
        const auto matiere = [&](int nr) { return nom("SELECT NM FROM GS WHERE NR = ?", nr); };
        struct Ligne_cmd {
            const char* cde;
            int cdl;
            QString art;
            QString lib;
            double qte;
            QDateTime date;
            QVariant cdl_mel;
            QString frm;
            QString spl;
            int etat;
            QVariant etiq;
        };
        const QDateTime ce_matin(jour, QTime(6, 30));
        const QDateTime hier(jour.addDays(-1), QTime(14, 10));
        const QDateTime il_y_a_dix_jours(jour.addDays(-10), QTime(9, 0));
        const Ligne_cmd lignes[] = {
            // The mineral order of the day: 10001 with calcium carbonate and salt added at loading,
            // made into the mineral formula FM5001 whose label the platform computed.
            {"2612", 1, QStringLiteral("FM5001"), produit(10001), 24000, ce_matin, {}, "5001", {}, 1, 510001},
            {"2612", 2, QStringLiteral("1017"), matiere(1017), 240, ce_matin, 1, {}, {}, 1, {}},
            {"2612", 3, QStringLiteral("1019"), matiere(1019), 48, ce_matin, 1, {}, {}, 1, {}},
            // Yesterday's, whose label the platform has not computed yet.
            {"2598", 1, QStringLiteral("10004"), produit(10004), 12000, hier, {}, "10004", {}, 1, {}},
            {"2598", 2, QStringLiteral("1017"), matiere(1017), 120, hier, 1, {}, {}, 1, {}},
            {"2540", 2, QStringLiteral("10007"), produit(10007), 6000, il_y_a_dix_jours, {}, "10007", {}, 1, 510007},
            {"2540", 3, QStringLiteral("1019"), matiere(1019), 30, il_y_a_dix_jours, 2, {}, {}, 1, {}},
            // A supplemented order line, whose label the platform refused.
            {"2613", 1, QStringLiteral("10001"), produit(10001), 18000, ce_matin, {}, "10001", "CU", 1, {}},
            // An order line not analysed yet by the order-processing program: its factory formula
            // codes can still be corrected.
            {"2614", 1, QStringLiteral("10022"), produit(10022), 8000, ce_matin, {}, "10022", {}, 0, {}},
        };
        formulation.reset();
        for (const Ligne_cmd& l : lignes)
            base->Execute_une_ligne(
                QStringLiteral("INSERT INTO TRF_CMD (CDE,CDL,ART,ART_LIB,QTE_CDE,DAT_CDE,USI,CDL_MEL,FRM,"
                               "COD_ART_USI,SPL,ETA_CDE,ETAT_TRF_ORBEN,ETIQ_ORBEN) VALUES "
                               "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {QLatin1String(l.cde), l.cdl, l.art, l.lib, l.qte,
                 l.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), site_demo, l.cdl_mel, l.frm, l.frm, l.spl, 0,
                 l.etat, l.etiq});
        base->Ferme();

        // What the platform's exchange folder kept of their label requests.
        const QString tavlin = Dossier_echange_demo(dossier);
        const QString mois = label_delivery::Nom_dossier_mois(jour) + QLatin1Char('/');
        const QString traces = tavlin + QStringLiteral("in/trace/") + mois;
        const QString reponses = tavlin + QStringLiteral("out/") + mois;
        const QDateTime demande = ce_matin.addSecs(125);
        Fichier_echange(traces + QStringLiteral("21_CM261201_%1.xml").arg(demande.toString("yyyyMMddHHmmss")), demande);
        Fichier_echange(reponses + QStringLiteral("21_CM261201.xml"), demande.addSecs(40), 510001);
        Fichier_echange(traces + QStringLiteral("21_CM259801_%1.xml").arg(hier.addSecs(300).toString("yyyyMMddHHmmss")),
                        hier.addSecs(300));
        Fichier_echange(traces + QStringLiteral("21_10001+CU_%1.xml").arg(demande.toString("yyyyMMddHHmmss")), demande);
        Fichier_echange(reponses + QStringLiteral("21_10001+CU.xml"), demande.addSecs(35), 0);
        return true;
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("la base des commandes ne peut être créée : ") + e.description;
        return false;
    }
}

}  // namespace app
