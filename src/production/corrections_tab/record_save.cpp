#include "production/corrections_tab/record_save.h"

#include <map>
#include <tuple>

#include "factories/record/factory_record.h"
#include "foundation/services/date_helpers.h"
#include "platform/database/transaction.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/components/component_rebuild.h"
#include "production/posting/posted_batches.h"
#include "production/retrieval/production_base.h"

namespace production {

using factories::usine;
using foundation::Lit_date_tapee;
namespace col = colonnes_saisie;

namespace {

// What the user may change in a record: a row that differs in any of them from its snapshot is
// written. The flag is not among them: only the flag operations set it.
constexpr int colonnes_enregistrement[] = {col::lot,     col::melange,         col::code, col::nom,
                                           col::version, col::supplementation, col::date, col::theorique,
                                           col::reel,    col::quantite};
// What a record's components are made of: a row changed in none of them keeps its components.
constexpr int colonnes_composants[] = {col::reel, col::quantite, col::version, col::code, col::supplementation};
// The columns a value is typed or pasted into.
constexpr int colonnes_saisies[] = {col::lot,  col::melange,   col::code, col::version, col::supplementation,
                                    col::date, col::theorique, col::reel};

// A save stopped before anything was committed, and why.
struct Refus_enregistrement {
    QString message;
};

bool Memes_cellules(const Ligne_saisie& a, const Ligne_saisie& b, const int* debut, const int* fin) {
    for (const int* k = debut; k != fin; ++k)
        if (a[*k] != b[*k]) return false;
    return true;
}
bool Meme_enregistrement(const Ligne_saisie& l, const Ligne_saisie& c) {
    return Memes_cellules(l, c, std::begin(colonnes_enregistrement), std::end(colonnes_enregistrement));
}
bool Memes_composants(const Ligne_saisie& l, const Ligne_saisie& c) {
    return Memes_cellules(l, c, std::begin(colonnes_composants), std::end(colonnes_composants));
}

// A row that holds a record read from the base (or written by a save): the key it has there.
bool Lu(const Ligne_saisie& l) { return !l[col::site].trimmed().isEmpty(); }
// The key a row's record takes when it is written.
Cle_enregistrement Cle_nouvelle(const Ligne_saisie& l) {
    return {Site_de(l), l[col::lot], int32_t(platform::Val(l[col::melange]))};
}

// A record read from the base without a factory code: the grid shows an empty code, which on any
// other row means "no record". Changed in anything else, it is written back as it was read, its
// code Null, so that a save never deletes a record it does not write again.
bool Lu_sans_code(const Ligne_saisie& l) {
    return Lu(l) && l[col::code_lu].trimmed().isEmpty() && l[col::code].trimmed().isEmpty();
}

// A row that makes a record at the save: it has a code, or is a record read without one.
bool Fait_un_enregistrement(const Ligne_saisie& l) { return !l[col::code].trimmed().isEmpty() || Lu_sans_code(l); }

// The rows that hold records read from the base, by their key as read: the first row of each key.
using Cle_lue_texte = std::tuple<QString, QString, QString>;
Cle_lue_texte Cle_texte(const Ligne_saisie& l) { return {l[col::site], l[col::lot_lu], l[col::melange_lu]}; }
class Lignes_lues {
public:
    explicit Lignes_lues(const std::vector<Ligne_saisie>& lignes) {
        for (int k = 1; k < int(lignes.size()); ++k)
            if (Lu(lignes[size_t(k)])) rangs.try_emplace(Cle_texte(lignes[size_t(k)]), k);
    }
    // The row that holds the same record as `l`; 0 when none (a row typed here).
    int Meme_ligne(const Ligne_saisie& l) const {
        if (!Lu(l)) return 0;
        const auto it = rangs.find(Cle_texte(l));
        return it == rangs.end() ? 0 : it->second;
    }

private:
    std::map<Cle_lue_texte, int> rangs;
};

// A row typed here without a code that holds what makes a record (a quantity, a version), pasted or
// typed: no record can be written of it, and the save must not drop it in silence. (A row holding
// only the batch, mix, supplementation and day that Enter gives a new row holds nothing of the
// user's.)
bool Sans_code(const Ligne_saisie& l) {
    if (Lu(l) || !l[col::code].trimmed().isEmpty()) return false;
    for (int k : {col::version, col::theorique, col::reel})
        if (!l[k].trimmed().isEmpty()) return true;
    return false;
}

// A row the save writes: it makes a record, and differs from its record's snapshot row (or has
// none).
bool A_ecrire(const Saisie& s, int r) {
    const Ligne_saisie& l = s.lignes[size_t(r)];
    const int c = s.controles[size_t(r)];
    return Fait_un_enregistrement(l) && !(c != 0 && Meme_enregistrement(l, s.controle[size_t(c)]));
}

// What the save says of a cell whose value the rules of its column refuse.
QString Message_cellule(int colonne, int r) {
    const QString ligne = QString::number(r);
    switch (colonne) {
        case col::lot: return QStringLiteral("Le lot à la ligne ") + ligne + QStringLiteral(" est incorrect !");
        case col::code: return QStringLiteral("Le code à la ligne ") + ligne + QStringLiteral(" est incorrect !");
        case col::supplementation:
            return QStringLiteral("La supplémentation à la ligne ") + ligne + QStringLiteral(" est incorrecte !");
        case col::date: return QStringLiteral("Date incorrecte à la ligne ") + ligne + QStringLiteral(" !");
        default: return Message_nombre(colonne, r);
    }
}

// Row `r`, to be written, keeps the rules of a record and those of a value typed in each cell the
// user filled; False when it does not (told, or answered).
bool Verifie_ligne(const Saisie& s, int r, const QDate& aujourdhui) {
    const auto refuse = [](const QString& message) {
        platform::MsgBox(message);
        return false;
    };
    const Ligne_saisie& l = s.lignes[size_t(r)];
    const QString ligne = QString::number(r);
    const auto reel = Nombre_saisi(l[col::reel]);
    if (!reel || *reel == 0) return refuse(Message_nombre(col::reel, r));
    // A pasted text that is no number would be written as 0, or not at all.
    for (int k : {col::melange, col::theorique})
        if (!l[k].trimmed().isEmpty() && !Nombre_saisi(l[k])) return refuse(Message_nombre(k, r));
    // A date the base or the factory's files would not read back as typed (a year 226).
    const auto date = Lit_date_tapee(l[col::date]);
    if (!date) return refuse(QStringLiteral("Date incorrecte à la ligne ") + ligne + QStringLiteral(" !"));
    if (date->date() > aujourdhui)
        return refuse(QStringLiteral("La date à la ligne ") + ligne + QStringLiteral(" est dans le futur !"));
    if (*reel < 0.5 && l[col::ok] != QLatin1String("X") &&
        platform::MsgBox(QStringLiteral("La quantité à la ligne ") + ligne +
                             QStringLiteral(" est inférieure à 500 kg, est-ce correct ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return false;
    if (platform::Val(l[col::version]) == 0)
        return refuse(QStringLiteral("La version de formule à la ligne ") + ligne + QStringLiteral(" est manquante !"));
    // Every cell the user filled, again by the rules of a value typed there, whichever way it came;
    // what the factory stored is the factory's.
    const int c = s.controles[size_t(r)];
    for (int k : colonnes_saisies)
        if ((c == 0 || l[k] != s.controle[size_t(c)][k]) && !Valeur_acceptee(k, l[k], l[k], aujourdhui))
            return refuse(Message_cellule(k, r));
    return true;
}

// The cells of row `l` that differ from its snapshot row `c`, as the base takes them.
Changements Changements_ligne(const Ligne_saisie& l, const Ligne_saisie& c) {
    Changements ch;
    const auto change = [&](int k) { return l[k] != c[k]; };
    if (change(col::lot)) ch.lot = l[col::lot];
    if (change(col::melange)) ch.melange = int32_t(platform::Val(l[col::melange]));
    if (change(col::code)) ch.code = l[col::code].trimmed();
    if (change(col::nom)) ch.libelle = l[col::nom];
    if (change(col::version)) ch.version = platform::Val(l[col::version]);
    if (change(col::supplementation)) ch.supplementation = l[col::supplementation].trimmed();
    if (change(col::date)) ch.date = Lit_date_tapee(l[col::date]);
    if (change(col::theorique)) ch.theorique = Nombre_saisi(l[col::theorique]).value_or(0);
    if (change(col::reel) || change(col::quantite)) ch.reel = Nombre_saisi(l[col::quantite]).value_or(0);
    return ch;
}

// A record typed here, as the base takes it.
Enregistrement Enregistrement_nouveau(const Ligne_saisie& l) {
    const Cle_enregistrement cle = Cle_nouvelle(l);
    Enregistrement e;
    e.site = cle.site;
    e.lot = cle.lot;
    e.melange = cle.melange;
    e.date = *Lit_date_tapee(l[col::date]);
    e.code = l[col::code].trimmed();
    e.supplementation = l[col::supplementation].trimmed();
    e.version = platform::Val(l[col::version]);
    e.theorique = Nombre_saisi(l[col::theorique]).value_or(0);
    e.reel = Nombre_saisi(l[col::quantite]).value_or(0);
    e.integre = l[col::ok] == QLatin1String("X");
    e.libelle = l[col::nom];
    return e;
}

// The record as read (its print and its flag), still the one the base holds.
bool Inchange(const std::optional<Etat_enregistrement>& etat, const Ligne_saisie& l) {
    return etat && etat->nombre == 1 && etat->empreinte == l[col::empreinte] && etat->drapeau == l[col::drapeau_lu];
}

// A key the save writes a row under is no other record's.
void Verifie_libre(const platform::Connexion_ptr& base, const Cle_enregistrement& cle, int r) {
    if (Etat_stocke(base, cle))
        throw Refus_enregistrement{QStringLiteral("Le lot ") + cle.lot +
                                   QStringLiteral(" existe déjà dans la base de l'usine : la ligne ") +
                                   QString::number(r) + QStringLiteral(" ne peut pas y être enregistrée !")};
}

// The records of the snapshot rows `suppressions` deleted, each only while the base holds it as it
// was read.
void Supprime_lus(const platform::Connexion_ptr& base, const Saisie& s, const std::vector<int>& suppressions,
                  Bilan_enregistrement& bilan) {
    for (int c : suppressions) {
        const Ligne_saisie& l = s.controle[size_t(c)];
        const Cle_enregistrement cle = Cle_lue(l);
        const auto etat = Etat_stocke(base, cle);
        if (!etat) continue;  // gone already
        if (!Inchange(etat, l) || Supprime_enregistrement_lu(base, cle, l[col::drapeau_lu], true) == 0) {
            bilan.suppressions_perimees.push_back(c);
            continue;
        }
        ++bilan.supprimees;
    }
}

// A record read from the base takes the cells of row `r` the user changed, while the base holds it
// as it was read; False when it does not (the row is then left as the base holds it).
bool Met_a_jour_lu(const platform::Connexion_ptr& base, const Saisie& s, int r, Bilan_enregistrement& bilan) {
    const Ligne_saisie& l = s.lignes[size_t(r)];
    const int c = s.controles[size_t(r)];
    const Cle_enregistrement cle = Cle_lue(l);
    const Cle_enregistrement nouvelle = Cle_nouvelle(l);
    const auto etat = Etat_stocke(base, cle);
    if (c == 0 || !Inchange(etat, l)) return false;
    const Ligne_saisie& avant = s.controle[size_t(c)];
    const bool cle_changee = !(nouvelle == cle);
    if (cle_changee) Verifie_libre(base, nouvelle, r);
    // Every base counts the rows matched (those of the MySQL kind too, as they are opened): none is
    // a record changed or gone since it was read again.
    if (Met_a_jour_enregistrement(base, cle, l[col::drapeau_lu], Changements_ligne(l, avant)) == 0) return false;
    // A record changed in what it is made of gets new components (none can be built without a code:
    // it keeps those it has); otherwise they follow its key.
    if (!Lu_sans_code(l) && !Memes_composants(l, avant)) {
        Supprime_composants(base, cle.site, cle.lot, cle.melange);
        bilan.a_reconstruire.push_back({r, c});
    } else if (cle_changee) {
        Deplace_composants(base, cle, nouvelle);
    }
    return true;
}

// The rows to be written, each under its key; a row typed here is inserted (with no component
// rebuild when it was typed without a mix).
void Ecrit_lignes(const platform::Connexion_ptr& base, const Saisie& s, const std::vector<bool>& sans_melange,
                  Bilan_enregistrement& bilan) {
    for (int r = 1; r <= s.Derniere(); ++r) {
        if (!A_ecrire(s, r)) continue;
        const Ligne_saisie& l = s.lignes[size_t(r)];
        if (Lu(l)) {
            if (!Met_a_jour_lu(base, s, r, bilan)) {
                bilan.perimees.push_back(r);
                continue;
            }
        } else {
            Verifie_libre(base, Cle_nouvelle(l), r);
            Insere_enregistrement(base, Enregistrement_nouveau(l));
            if (!sans_melange[size_t(r)]) bilan.a_reconstruire.push_back({r, 0});
        }
        if (const auto apres = Etat_stocke(base, Cle_nouvelle(l))) bilan.ecrits.emplace_back(r, *apres);
    }
}

}  // namespace

Saisie Saisie_de(std::vector<Ligne_saisie> lignes, std::vector<Ligne_saisie> controle) {
    Saisie s;
    s.lignes = std::move(lignes);
    s.controle = std::move(controle);
    s.controles.assign(s.lignes.size(), 0);
    const Lignes_lues lues(s.controle);
    for (int r = 1; r <= s.Derniere(); ++r) s.controles[size_t(r)] = lues.Meme_ligne(s.lignes[size_t(r)]);
    return s;
}

Cle_enregistrement Cle_lue(const Ligne_saisie& l) {
    return {l[col::site], l[col::lot_lu], int32_t(platform::Val(l[col::melange_lu]))};
}

int Meme_ligne(const std::vector<Ligne_saisie>& lignes, const Ligne_saisie& l) {
    return Lignes_lues(lignes).Meme_ligne(l);
}

QString Site_enregistrement(const QString& site_lu) {
    const QString site = site_lu.trimmed();
    return site.isEmpty() ? usine.CODE_USINE_ORBEN.trimmed() : site;
}

QString Message_nombre(int colonne, int r) {
    const QString ligne = QString::number(r);
    switch (colonne) {
        case col::melange:
            return QStringLiteral("Vous devez indiquer le mélange à la ligne ") + ligne + QStringLiteral(" !");
        case col::version:
            return QStringLiteral("La version de formule à la ligne ") + ligne + QStringLiteral(" est manquante !");
        case col::theorique:
            return QStringLiteral("Vous devez indiquer la quantité théorique à la ligne ") + ligne +
                   QStringLiteral(" !");
        default: return QStringLiteral("Vous devez indiquer la quantité à la ligne ") + ligne + QStringLiteral(" !");
    }
}

bool Verifie_lignes(const Saisie& s, const QDate& aujourdhui) {
    // A record left as it was read, as the factory stored it, does not stop the save of others.
    for (int r = 1; r <= s.Derniere(); ++r) {
        if (Sans_code(s.lignes[size_t(r)])) {
            platform::MsgBox(QStringLiteral("La ligne ") + QString::number(r) +
                             QStringLiteral(" n'a pas de code (colonne CodeU) : elle ne peut pas être enregistrée. "
                                            "Saisissez son code, ou supprimez la ligne (touche Suppr) !"));
            return false;
        }
        if (A_ecrire(s, r) && !Verifie_ligne(s, r, aujourdhui)) return false;
    }
    return true;
}

void Numerote_lots(Saisie& s) {
    for (int r = 1; r <= s.Derniere(); ++r)
        if (!s.lignes[size_t(r)][col::lot].isEmpty()) return;
    for (int r = 1; r <= s.Derniere(); ++r) s.lignes[size_t(r)][col::lot] = QString::number(r);
}

bool Verifie_lots_uniques(const Saisie& s) {
    // Records of other sites (shown when the factory's code is not taken into account) may carry the
    // same numbers. The first row i that another row k after it repeats, with the first such k: each
    // batch's first two rows, found in one pass (a grid of thousands of rows compared two by two
    // holds the window up).
    std::map<std::pair<QString, QString>, std::pair<int, int>> rangs;
    for (int r = 1; r <= s.Derniere(); ++r) {
        const Ligne_saisie& l = s.lignes[size_t(r)];
        auto [it, nouveau] = rangs.try_emplace({Site_de(l), l[col::lot]}, r, 0);
        if (!nouveau && it->second.second == 0) it->second.second = r;
    }
    std::pair<int, int> doublon{0, 0};
    for (const auto& [cle, rang] : rangs)
        if (rang.second != 0 && (doublon.first == 0 || rang.first < doublon.first)) doublon = rang;
    if (doublon.first == 0) return true;
    platform::MsgBox(QStringLiteral("Le lot ") + s.lignes[size_t(doublon.first)][col::lot] +
                     QStringLiteral(" est en doublon sur les lignes ") + QString::number(doublon.first) +
                     QStringLiteral(" et ") + QString::number(doublon.second) + QStringLiteral(" !"));
    return false;
}

bool Verifie_lots_notes(const Saisie& s) {
    // Such a batch is known there by its number and mix: under new ones, the next retrieval would
    // take it for a batch never posted.
    try {
        std::map<QString, std::map<Cle_lot, Etat_lot>> notes;
        for (int r = 1; r <= s.Derniere(); ++r) {
            const Ligne_saisie& l = s.lignes[size_t(r)];
            if (s.controles[size_t(r)] == 0 || (l[col::lot] == l[col::lot_lu] && l[col::melange] == l[col::melange_lu]))
                continue;
            const QString site = Site_de(l);
            if (!notes.count(site)) notes[site] = Registre_lots().Lit(site);
            if (notes[site].count({site, l[col::lot_lu], int32_t(platform::Val(l[col::melange_lu]))})) {
                platform::MsgBox(QStringLiteral("Le lot ") + l[col::lot_lu].trimmed() +
                                 QStringLiteral(" est noté en cours d'intégration dans ORBEN : son numéro ne peut pas "
                                                "changer avant que la prochaine récupération l'ait marqué (ligne ") +
                                 QString::number(r) + QStringLiteral(") !"));
                return false;
            }
        }
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        return false;
    }
    return true;
}

std::optional<std::vector<int>> Suppressions_acceptees(const Saisie& s) {
    std::vector<int> suppressions;
    const Lignes_lues lues(s.lignes);
    for (int c = 1; c < int(s.controle.size()); ++c) {
        if (!Lu(s.controle[size_t(c)])) continue;
        const int r = lues.Meme_ligne(s.controle[size_t(c)]);
        if (r == 0 || !Fait_un_enregistrement(s.lignes[size_t(r)])) suppressions.push_back(c);
    }
    if (suppressions.empty()) return suppressions;
    const bool une = suppressions.size() == 1;
    const QString question = QStringLiteral("Cet enregistrement supprime ") + QString::number(suppressions.size()) +
                             (une ? QStringLiteral(" fabrication de la base de l'usine, avec ses composants")
                                  : QStringLiteral(" fabrications de la base de l'usine, avec leurs composants")) +
                             QStringLiteral(" : voulez-vous continuer ?");
    if (platform::MsgBox(question, platform::Boutons::OuiNon) != platform::Reponse::Oui) return std::nullopt;
    return suppressions;
}

std::vector<bool> Prepare_lignes(Saisie& s) {
    // A row typed without a mix is stored as mix 1: its cell says so, so that the row and its record
    // stay one (a later change finds it, the flags address it). The name is written trimmed, and
    // shown so.
    std::vector<bool> sans_melange(s.lignes.size(), false);
    for (int r = 1; r <= s.Derniere(); ++r) {
        Ligne_saisie& l = s.lignes[size_t(r)];
        if (!l[col::code].trimmed().isEmpty() && l[col::melange].trimmed().isEmpty()) {
            sans_melange[size_t(r)] = true;
            l[col::melange] = QStringLiteral("1");
        }
    }
    for (int r = 1; r <= s.Derniere(); ++r) s.lignes[size_t(r)][col::nom] = s.lignes[size_t(r)][col::nom].trimmed();
    return sans_melange;
}

std::optional<Bilan_enregistrement> Ecrit_enregistrements(const Saisie& s, const std::vector<int>& suppressions,
                                                          const std::vector<bool>& sans_melange) {
    // The base keeps its records as they were unless every statement ran.
    Bilan_enregistrement bilan;
    try {
        const platform::Connexion_ptr base = Connexion_production();
        platform::Transaction transaction(*base);
        Supprime_lus(base, s, suppressions, bilan);
        Ecrit_lignes(base, s, sans_melange, bilan);
        transaction.Valide();
    } catch (const Refus_enregistrement& refus) {
        platform::MsgBox(refus.message);
        return std::nullopt;
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        return std::nullopt;
    }
    return bilan;
}

QStringList Corrections_non_reportees(const Saisie& s, const Bilan_enregistrement& bilan) {
    QStringList dits;
    for (const auto& [r, e] : bilan.ecrits) {
        const int c = s.controles[size_t(r)];
        if (c == 0) continue;
        const Ligne_saisie& l = s.lignes[size_t(r)];
        const Ligne_saisie& avant = s.controle[size_t(c)];
        // Posted when it was loaded: what the formulation system holds is what was posted then.
        if (avant[col::ok] != QLatin1String("X")) continue;
        QStringList changes;
        const auto change = [&](int k, const QString& quoi, const QString& de, const QString& a) {
            if (l[k] != avant[k]) changes << quoi + QLatin1Char(' ') + de + QStringLiteral(" -> ") + a;
        };
        change(col::code, QStringLiteral("code"), avant[col::code].trimmed(), l[col::code].trimmed());
        change(col::version, QStringLiteral("version"), avant[col::version], l[col::version]);
        change(col::date, QStringLiteral("date"), avant[col::date], l[col::date]);
        if (l[col::quantite] != avant[col::quantite] || l[col::reel] != avant[col::reel]) {
            const auto tonnes = [](const Ligne_saisie& x) {
                return platform::Format_nombre(Nombre_saisi(x[col::quantite]).value_or(0), QStringLiteral("0.000"));
            };
            changes << QStringLiteral("Réel ") + tonnes(avant) + QStringLiteral(" -> ") + tonnes(l);
        }
        if (changes.isEmpty()) continue;
        dits << QStringLiteral("Le lot ") + l[col::lot].trimmed() +
                    QStringLiteral(" était déjà intégré dans ORBEN : sa correction (") +
                    changes.join(QStringLiteral(", ")) +
                    QStringLiteral(
                        ") n'y est pas reportée, ORBEN garde ce qui a été intégré. Pour l'y reporter, "
                        "purgez ORBEN à sa date, puis déflaggez les fabrications de ce jour.");
    }
    return dits;
}

void Note_ecrits(Saisie& s, const Bilan_enregistrement& bilan) {
    for (const auto& [r, e] : bilan.ecrits) {
        Ligne_saisie& l = s.lignes[size_t(r)];
        l[col::site] = Site_de(l);
        l[col::lot_lu] = l[col::lot];
        l[col::melange_lu] = l[col::melange];
        l[col::drapeau_lu] = e.drapeau;
        l[col::empreinte] = e.empreinte;
        l[col::presentation] = e.presentation;
        l[col::produit] = e.produit;
        l[col::societe] = e.societe;
        l[col::code_lu] = e.code;
    }
}

void Reconstruit_composants(const Saisie& s, const Bilan_enregistrement& bilan) {
    for (const Bilan_enregistrement::Reconstruction& k : bilan.a_reconstruire) {
        const Ligne_saisie& l = s.lignes[size_t(k.ligne)];
        Composants_fabrication b;
        b.code_usine = l[col::code].trimmed();
        b.version = int32_t(platform::Val(l[col::version]));
        b.tonnes = Nombre_saisi(l[col::quantite]).value_or(0);
        b.lot = l[col::lot];
        b.melange = int32_t(platform::Val(l[col::melange]));
        b.supplementation = l[col::supplementation].trimmed();
        b.site = Site_de(l);
        if (k.controle != 0) {
            const Ligne_saisie& avant = s.controle[size_t(k.controle)];
            b.code_precedent = avant[col::code].trimmed();
            b.version_precedente = int32_t(platform::Val(avant[col::version]));
            b.tonnes_precedentes = Nombre_saisi(avant[col::quantite]).value_or(0);
            b.supplementation_precedente = avant[col::supplementation].trimmed();
        }
        b.date = Lit_date_tapee(l[col::date])->date();
        if (!Ecrit_composants_fabrication(b))
            platform::MsgBox(QStringLiteral("La formule ") + b.code_usine +
                             QStringLiteral(" n'a pas été trouvée ou a des code MP usine non renseignés !"));
    }
}

std::optional<Bilan_enregistrement> Enregistre_saisie(Saisie& s, const QDate& aujourdhui) {
    if (!Verifie_lignes(s, aujourdhui)) return std::nullopt;
    Numerote_lots(s);
    if (!Verifie_lots_uniques(s) || !Verifie_lots_notes(s)) return std::nullopt;
    const auto suppressions = Suppressions_acceptees(s);
    if (!suppressions) return std::nullopt;
    const std::vector<bool> sans_melange = Prepare_lignes(s);
    auto bilan = Ecrit_enregistrements(s, *suppressions, sans_melange);
    if (!bilan) return std::nullopt;
    bilan->non_reportees = Corrections_non_reportees(s, *bilan);
    Note_ecrits(s, *bilan);
    Reconstruit_composants(s, *bilan);
    return bilan;
}

}  // namespace production
