#pragma once
// The export into the production information system ZOV (destination kind "BRULVEN"), a SQL Server
// base: each formula version replaces the article's current formula (FORMULEQ and its raw materials
// and nutrients) and its history row of the version (FORMULEH...), clears the factory's flag of the
// interface table, creates the article's manufacturing settings when missing and has ZOV's stored
// procedure record the new version. Everything one formula writes is one transaction. Dates go to
// the server as 'yyyymmdd' texts, which SQL Server reads the same whatever its language.
//
// And the KAPLUND file: one small tab-separated file per formula version, dropped into the folder
// programmes/kaplund/ of the file server's share: partage_kaplund, or else the key PARTAGE_KAPLUND
// of section [SITE] of PIRANDEL.INI (a path such as //SERVEUR/partage).
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "formats/database_exports/export_common.h"
#include "formula/record/formula_record.h"
#include "platform/database/database.h"
#include "platform/system/program_state.h"

namespace formats {

// The input box of the serial number: the text typed, or nothing when it is cancelled. Set by the
// program to its box (and by the tests to their answers); unset, the question is taken as cancelled.
using Saisie_texte = std::function<std::optional<QString>(const QString& invite)>;
#define FORMATS_EXPORT_ZOV(X) X(Saisie_texte, Saisie_numero_serie, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(FORMATS_EXPORT_ZOV)

inline const QString invite_numero_serie = QStringLiteral("Entrez un n° de série pour cet envoi groupé : ");

// The serial number of a grouped send, asked until the entry is empty (0) or a number from 0 to
// 32000 (rounded); a text that is not a number, a number above 32000 or below 0 is refused with its
// message and asked again. In the unattended mode nothing is asked: 0.
int16_t Demande_numero_serie();

// Reads the RJE file back; with TYPE_BASE_BRULVEN 1 nothing is written, else the formulas go to ZOV
// through `base` (AdoConnectionDest when none is given) and nb_elements_envoyes gets the number
// written. `suivi` is told of each formula committed (export_common.h).
void Transfert_RJE_BRULVEN(const QString& chemin, bool kaplund, const platform::Connexion_ptr& base = nullptr,
                           const Suivi_livraison& suivi = {});
// The management base of kind 1 takes nothing from here.
void Exporte_formules_base_BRULVEN();

// Writes formulas 1 to `nb_formules` of formula::formules_lues into ZOV. A formula with a raw
// material unknown to ZOV is removed from the array and from `nb_formules`; a wrong total or an
// unknown article skips the formula (it stays counted). Returns the number left. `suivi` is told of
// each formula right after its transaction is committed.
int16_t Exporte_formules_ZOV(int16_t& nb_formules, bool kaplund, const platform::Connexion_ptr& base = nullptr,
                             const Suivi_livraison& suivi = {});

// The CMNUT_id of a nutrient in CM_NUTRIMENT (by its number for supervised feeds at the factory
// whose management code is "U8", for feeds elsewhere); empty when there is none.
QString Renvoie_id_nutriment_ZOV(const formula::Type_nutriment& nutriment,
                                 const platform::Connexion_ptr& base = nullptr);

// The KAPLUND folder ("" when no share is set), the file's name and lines, and its writer: True
// when written, False after the message.
QString Dossier_KAPLUND();
QString Nom_fichier_KAPLUND(const formula::Type_formule& formule);
QStringList Lignes_KAPLUND(const formula::Type_formule& formule);
[[nodiscard]] bool Ecrit_fichier_KAPLUND(const formula::Type_formule& formule);

// The formula reference of a send: the serial number, else today as yyyymmdd.
QString Reference_envoi();

}  // namespace formats
