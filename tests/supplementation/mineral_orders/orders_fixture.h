#pragma once
// Mineral orders on the label platform's test folder (site 35, formulation stand-in with the
// supplementation tables and stored labels) and an orders base: the embedded stand-in by default,
// or a database of the local MariaDB server. Today is 14 December 2026.
#include <QDateTime>

#include "common/mariadb_server.h"
#include "formula/supplementation/archiving.h"
#include "foundation/databases/connections.h"
#include "label_delivery/label_platform/platform_fixture.h"
#include "supplementation/mineral_orders/mineral_orders.h"

class Commandes : public Plateforme {
protected:
    void SetUp() override {
        Plateforme::SetUp();
        Ouvre_commandes(platform::Connexion::Cree_fichier(testsupport::Chemin(QStringLiteral("COMMANDES.DB"))));
    }

    void Ouvre_commandes(platform::Connexion_ptr base) {
        formula::Cree_schema_commandes(*base);
        foundation::OraDatabaseQirGescom = base;
        commandes = std::move(base);
    }
    // An empty orders base on the MariaDB server.
    void Ouvre_commandes_mariadb() {
        auto& serveur = testsupport::Serveur_mariadb::Instance();
        serveur.Cree_base(QStringLiteral("COMMANDES"));
        Ouvre_commandes(platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("COMMANDES"))));
    }

    // An order line; a mineral line names its product line in cdl_mel.
    struct Ligne_cmd {
        QString cde;
        int cdl = 1;
        QString art;
        QString lib;
        double qte = 0;
        QDateTime date = QDateTime(QDate(2026, 12, 14), QTime(6, 30));
        QVariant cdl_mel = QVariant();
        QVariant etiq = QVariant();
        QString usi = QStringLiteral("35");
        QString spl = QString();
        int etat = 1;
        QString frm = QStringLiteral("5001");
    };
    void Ligne_commande(const Ligne_cmd& l) {
        commandes->Execute(
            QStringLiteral("Insert into TRF_CMD (CDE,CDL,ART,ART_LIB,QTE_CDE,DAT_CDE,USI,CDL_MEL,FRM,COD_ART_USI,SPL,"
                           "ETA_CDE,ETAT_TRF_ORBEN,ETIQ_ORBEN) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {l.cde, l.cdl, l.art, l.lib, l.qte, supplementation::Date_liee(*commandes, l.date), l.usi, l.cdl_mel, l.frm,
             l.frm, l.spl, 0, l.etat, l.etiq});
    }
    // An order of a product and one mineral, its label computed when `etiquette` is not Null.
    void Commande_avec_mineral(const QString& cde, int cdl, const QDateTime& date, const QVariant& etiquette,
                               const QString& produit = QStringLiteral("PORC CROISSANCE"), double qte = 1000,
                               const QString& mineral = QStringLiteral("CARBONATE"), double qte_mineral = 30) {
        Ligne_commande({cde, cdl, QStringLiteral("CM") + cde, produit, qte, date, {}, etiquette});
        Ligne_commande({cde, cdl + 1, QStringLiteral("M") + QString::number(cdl), mineral, qte_mineral, date, cdl});
    }
    // The mineral formula of an order line, keeping the product the line had.
    void Formule_minerale(const QString& cde, int ligne, const QString& code_gestion, const QString& code_usine,
                          const QString& nom, int quantite) {
        Ligne("VESTRIM_FORM_MIN",
              "CODE_USINE,CODE_COMMANDE,NO_LIGNE,CODE_GESCOM_BASE,CODE_USINE_BASE,NOM_PRODUIT_BASE,QUANTITE_BASE,"
              "CODE_GESCOM",
              {35, cde, ligne, code_gestion, code_usine, nom, quantite, QStringLiteral("CM") + cde});
    }
    QStringList Commande(const QString& sql) { return testsupport::Lignes(commandes, sql); }

    platform::Connexion_ptr commandes;
};
