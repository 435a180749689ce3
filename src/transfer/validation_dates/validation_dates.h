#pragma once
// The formula versions of a management destination base (FM_FORMULE with their articles in
// ARTICLE) still waiting to be put in place at the factory, and their stamping with today's date,
// which marks them as already sent. The statements run on the connection given (the transfer
// window's AdoConnectionDest), a SQL Server or a MySQL base.
#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "platform/database/database.h"

namespace transfer {

struct Version_en_attente {
    QString article;  // ART_id
    QString version;  // FMFOR_version
    QString nom;      // ART_nom
};

// The listing statement.
QString Requete_versions_en_attente();
// The waiting versions; nothing after the message telling what the base answered (or that it is
// not open).
std::optional<std::vector<Version_en_attente>> Liste_versions_en_attente(const platform::Connexion_ptr& base);

// The kind of base: MySQL (or MariaDB) takes its dates as "yyyy-mm-dd", SQL Server as "yyyymmdd",
// the one text form it reads the same whatever its language and date settings.
bool Base_genre_mysql(const platform::Connexion& base);
// The date as the stamping writes it for that kind of base.
QString Texte_date_validation(const QDate& jour, bool mysql);

struct Instruction_validation {
    QString sql;
    QVariantList valeurs;
};
// The stamping of one version (article and date bound, the version as a number).
Instruction_validation Instruction_validation_usine(const Version_en_attente& version, const QDate& jour, bool mysql);

// Stamps the versions in one transaction. The number of versions stamped, or nothing after the
// message telling what the base answered (nothing is then written).
std::optional<long> Valide_versions_usine(const platform::Connexion_ptr& base,
                                          const std::vector<Version_en_attente>& versions, const QDate& jour);

}  // namespace transfer
