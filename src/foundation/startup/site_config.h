#pragma once
// The site's settings: section [SITE] of PIRANDEL.INI, one field per key, named after it.
#include <QString>
#include <cstdint>

#include "platform/system/program_state.h"

namespace foundation {

struct Type_configuration_site {
    QString SOCIETE;
    QString LOGO;
    QString PASSWORD;
    QString NOM_FORMULATEUR;
    QString EMAIL_FORMULATEUR;
    QString REPERTOIRE_ORBEN;
    bool base_usines_access = false;  // TYPE_BASE_USINES = "ACCESS"
    QString CHEMIN_BASE_USINES;
    QString PROVIDER;
    int16_t VERSION_ORACLE = 0;
    QString IMPRIMANTE_GENERIQUE;
    QString IMPRIMANTE_GENERIQUE_A3;
    bool WORD_PRESENT = false;
    bool UTILISATION_WORD = false;
    bool IMPRESSION_PDF = false;
    QString NOM_SITE;
    QString TYPE_MESSAGERIE;
    QString ADRESSE_SMTP;
    QString USINE_DEFAUT;
    QString FORMAT_DATE_ODBC;
    bool GESTION_ETIQ = false;
    QString TYPE_CODE_BARRE;
    int16_t TOLERANCE_ETIQUETTE = 0;
    bool MAJ_DATE_PROD_ORBEN = false;
    bool GESTION_MULTI_ETIQUETTES = false;
    bool AIDE_POURCENTAGE = false;
    bool BOUTON_RAFRAICHIR = false;
    bool IMPRESSION_ZEDOVIV = false;
    bool RAFRAICHISSEMENT_AUTOMATIQUE = false;
    bool FTP_DOS = false;
    bool CALCUL_DELAI_ATTENTE = false;
    bool ENVOI_SYSTEMATIQUE_RJE = false;
    bool ESPECES_DANS_ORBEN = false;
    bool ALPHA = false;
    bool ENLEVER_POURCENTAGES = false;
    bool TRANSFERT_AUTOMATIQUE = false;
    QString DSN_USINES;
    QString UID_USINES;
    QString PWD_USINES;
    bool ACTIVE_DIRECTORY = false;

    // FTP requests that name no server, user or password take these (keys of the same names).
    // The password has no value in the program: the site sets it in its settings file.
    QString FTP_SERVEUR_DEFAUT = QStringLiteral("ftp.feru-brulven.fr");
    QString FTP_UTILISATEUR_DEFAUT = QStringLiteral("transfert@feru-brulven.fr");
    QString FTP_MOT_DE_PASSE_DEFAUT;
    // Longest run of the FTP transfer program, in seconds, before the request is reported failed.
    int FTP_DELAI_MAXIMAL = 300;
    // Seconds an FTP server has to take a connection, greet and let the user in; one that has not
    // by then is taken for a server that does not answer (a hanging service), which the rest of the
    // send does not try again.
    int FTP_DELAI_CONNEXION = 30;
    // Sender of the e-mails when neither the factory nor the site names a formulator's address.
    QString EMAIL_EXPEDITEUR_DEFAUT = QStringLiteral("pirandel@feru-brulven.fr");

    // ODBC driver names of the connections that name their driver (Linux settings, no write-back):
    // the MySQL form and the SQL Server form of the factory connections, and the Oracle driver of
    // the temporary data sources.
    QString PILOTE_ODBC_MYSQL = QStringLiteral("MariaDB Unicode");
    QString PILOTE_ODBC_SQLSERVER = QStringLiteral("FreeTDS");
    QString PILOTE_ODBC_ORACLE = QStringLiteral("Oracle 19 ODBC driver");

    // Data source of the orders base told of archived supplemented formulas (an embedded file, an
    // ODBC connection string or a data source name); empty: the factory's own DSN_QIR_GESCOM.
    QString DSN_COMMANDES;

    // The label platform: the seconds the program waits for its answer to each label request (0:
    // it does not wait, an answer is read at the next request of the same label), at most
    // attente_tavlin_plafond; the password of the management base of site 266's test platform
    // (data source GCOM_TOSKAR, user GCOM), which the program does not hold.
    int ATTENTE_REPONSE_TAVLIN = 0;
    QString PWD_GESCOM_TOSKAR;

    bool operator==(const Type_configuration_site&) const = default;
};

// The site configuration in force.
#define FOUNDATION_CONFIGURATION_SITE(X) X(Type_configuration_site, configuration_site, {})
PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_CONFIGURATION_SITE)

}  // namespace foundation
