#pragma once
// The label station's settings, file VEVAVUVU.INI in repertoire_ini. The reader also gives the
// ink-jet printer that sets the default label tolerance of PIRANDEL.INI.
#include <QString>
#include <QVector>

#include "platform/system/program_state.h"

namespace foundation {

struct Type_pays_etiquette {
    QString Pays;
    QString Chemin_pays;
    bool operator==(const Type_pays_etiquette&) const = default;
};

struct Type_police_etiquette {
    QString Police;
    QString Taille;
    QString Gras;
    bool operator==(const Type_police_etiquette&) const = default;
};

struct Type_configuration_etiquette {
    // [Site]
    QString Nom_site;
    QString Identification;
    QString CODE_USINE_ORBEN;
    QString Formulation;  // the origin type of the labels
    // [Etiquette]
    QString Adresse_DUMP;
    QString Adresse_DUMP_secondaire;
    QString Adresse_DUMP_tertiaire;
    bool TRI_ETIQUETTE_NOM = false;
    bool SUPPRESSION_ETIQUETTES = false;
    // [Message]
    qint32 No_dernier_message = 0;
    // [SERVEUR]
    QString DSN_principal;
    QString Nom_base_principale;
    QString UID;
    QString PWD;
    QString DSN_feru;
    QString Nom_base_feru;
    QString UID_FERU;
    QString PWD_FERU;
    // [SITE]
    bool CONFIRMATION_IMPRIMANTE = false;
    // [IMPRIMANTE]
    QString IMPRIMANTE_GENERIQUE;
    QString IMPRIMANTE_JET_ENCRE;
    qint16 MARGE_GAUCHE_JET_ENCRE = 0;
    qint16 MARGE_HAUTE_JET_ENCRE = 0;
    qint16 HAUTEUR_JET_ENCRE = 0;
    qint16 RESOLUTION_JET_ENCRE = 0;
    qint16 LARGEUR_JET_ENCRE = 0;
    bool UTILISATION_WORD = false;
    // [Chemins]
    QString chemin_exe;
    QString Chemin_fichiers;
    QString Chemin_elabel;
    QVector<Type_pays_etiquette> pays;  // Pays1/Chemin_pays1, Pays2/... up to the first empty name
    // [Polices]: Police1/Taille1/Gras1 to Police9/...
    Type_police_etiquette polices[9];
    bool operator==(const Type_configuration_etiquette&) const = default;
};

#define FOUNDATION_CONFIGURATION_ETIQUETTE(X) X(Type_configuration_etiquette, configuration_etiquette, {})
PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_CONFIGURATION_ETIQUETTE)

// VEVAVUVU.INI in repertoire_ini.
QString Chemin_fichier_etiquette_ini();

// Reads the file into configuration_etiquette, writing back the defaults marked so. False after
// the "manquant" or "corrompu" message.
bool Lecture_etiquett_ini();
// Writes configuration_etiquette back (and TOLERANCE_ETIQUETTE into PIRANDEL.INI). False after
// a message when the file is missing or cannot be written.
[[nodiscard]] bool Ecrit_etiquett_ini();

}  // namespace foundation
