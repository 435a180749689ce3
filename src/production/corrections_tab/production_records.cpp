#include "production/corrections_tab/production_records.h"

#include <QApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/formulation/versions.h"
#include "formula/supplementation/bases.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/components/component_rebuild.h"
#include "production/corrections_tab/record_save.h"
#include "production/retrieval/production_base.h"
#include "production/retrieval/record_statements.h"

namespace production {

using factories::usine;
using foundation::Lit_date_tapee;
using foundation::Modele_grille;
using foundation::Texte_lie;
namespace col = colonnes_saisie;

namespace {

constexpr int largeurs[col::nombre] = {350, 1600, 400, 1100, 2000, 500, 500, 1700, 800, 800, 0, 300};
const char* const entetes[col::nombre] = {"N°",   "Lot",  "Mel",  "CodeU", "Nom", "Ver",
                                          "Supp", "Date", "Théo", "Réel",  "",    "Ok"};
QString T(const Modele_grille& g, int r, int c) { return g.Texte(r, c); }

// A row of the grid, or every row, as plain texts (record_save.h).
Ligne_saisie Ligne_de(const Modele_grille& g, int r) {
    Ligne_saisie l;
    for (int c = 0; c < col::nombre_total; ++c) l[c] = T(g, r, c);
    return l;
}
std::vector<Ligne_saisie> Lignes_de(const Modele_grille& g) {
    std::vector<Ligne_saisie> lignes;
    lignes.reserve(size_t(g.Nb_lignes()));
    for (int r = 0; r < g.Nb_lignes(); ++r) lignes.push_back(Ligne_de(g, r));
    return lignes;
}

QString Texte_nombre(double v) { return QString::number(v, 'g', 15); }

// The plain number text of a value read from a base ("2" for 2.0); the text itself otherwise.
QString Texte_valeur(const QVariant& v) {
    if (platform::Est_type_nombre(v)) return Texte_nombre(v.toDouble());
    return formula::Texte(v).trimmed();
}

void Vide_ligne(Modele_grille& g, int r) {
    for (int c = 1; c < col::nombre_total; ++c) g.Fixe_texte(r, c, QString());
}

void Renumerote(Modele_grille& g) {
    for (int r = 1; r < g.Nb_lignes(); ++r) g.Fixe_texte(r, col::numero, QString::number(r));
}

bool Doublons(const Modele_grille& g, int a, int b) {
    for (int k : {col::code, col::version, col::reel, col::theorique})
        if (T(g, a, k) != T(g, b, k)) return false;
    return true;
}

}  // namespace

QString Site_ligne(const Modele_grille& g, int r) { return Site_enregistrement(T(g, r, col::site)); }

void Prepare_grille_saisie(Modele_grille& g) {
    g.Fixe_nb_colonnes(col::nombre_total);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    g.Fixe_nb_lignes(2);
    for (int c = 0; c < col::nombre; ++c) {
        g.Fixe_texte(0, c, QString::fromUtf8(entetes[c]));
        g.Fixe_largeur_colonne(c, largeurs[c]);
    }
    for (int c = col::nombre; c < col::nombre_total; ++c) g.Fixe_largeur_colonne(c, 0);
    g.Fixe_alignement_colonne(col::code, Qt::AlignLeft | Qt::AlignVCenter);
    g.Fixe_texte(1, col::numero, QStringLiteral("1"));
}

void Fixe_saisie_manuelle(Modele_grille& g, bool manuelle) {
    for (int c : {col::lot, col::melange, col::supplementation, col::theorique})
        g.Fixe_largeur_colonne(c, manuelle ? 0 : largeurs[c]);
    Rend_colonne_visible(g);
}

void Rend_colonne_visible(Modele_grille& g) {
    if (g.Largeur_colonne(g.Colonne()) != 0) return;
    // What is typed next goes where the user sees it: the next column shown, else the code's.
    for (int c = g.Colonne() + 1; c < col::nombre; ++c)
        if (g.Largeur_colonne(c) != 0 && c != col::nom) {
            g.Fixe_cellule(g.Ligne(), c);
            return;
        }
    g.Fixe_cellule(g.Ligne(), col::code);
}

std::optional<Periode_saisie> Verifie_periode_saisie(const QString& du, const QString& heure_du, const QString& au,
                                                     const QString& heure_au, const QDate& aujourdhui) {
    const auto d = foundation::Lit_date_texte(du.trimmed());
    if (!d) {
        platform::MsgBox(QStringLiteral("Saisissez une date début !"));
        return std::nullopt;
    }
    const auto f = foundation::Lit_date_texte(au.trimmed());
    if (!f) {
        platform::MsgBox(QStringLiteral("Saisissez une date fin !"));
        return std::nullopt;
    }
    Periode_saisie p{d->date(), f->date(), {}, {}};
    if (p.du > aujourdhui || p.au > aujourdhui) {
        platform::MsgBox(QStringLiteral("Rien à contrôler dans le futur !"));
        return std::nullopt;
    }
    if (p.au < p.du) {
        platform::MsgBox(QStringLiteral("La date de fin est antérieure à la date de début !"));
        return std::nullopt;
    }
    if (p.du.daysTo(p.au) > 35) {
        platform::MsgBox(QStringLiteral("Impossible de contrôler sur une période aussi longue !"));
        return std::nullopt;
    }
    QTime debut = QTime::fromString(heure_du.trimmed(), QStringLiteral("HH:mm:ss"));
    QTime fin = QTime::fromString(heure_au.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!debut.isValid()) debut = QTime(0, 0);
    if (!fin.isValid()) fin = QTime(23, 59, 59);
    p.debut = QDateTime(p.du, debut);
    p.fin = QDateTime(p.au, fin);
    return p;
}

std::optional<QString> Complete_heure(const QString& texte) {
    QString t = texte.trimmed();
    const QString zero = QStringLiteral("00:00:00");
    if (t.size() < zero.size()) t += zero.mid(t.size());
    if (!QTime::fromString(t, QStringLiteral("HH:mm:ss")).isValid()) return std::nullopt;
    return t;
}

std::optional<QString> Complete_date(const QString& texte, const QDate& aujourdhui, const QString& ancienne) {
    QString t = texte.trimmed();
    // A day and its time: the day completed as a day alone, the time as a time box's.
    const qsizetype blanc = t.indexOf(QLatin1Char(' '));
    QString jour = blanc < 0 ? t : t.left(blanc);
    if (jour.size() < 7) {
        if (!jour.endsWith(QLatin1Char('/'))) jour += QLatin1Char('/');
        jour += QString::number(aujourdhui.year());
    }
    t = jour;
    if (blanc >= 0) {
        const auto heure = Complete_heure(texte.trimmed().mid(blanc + 1));
        if (!heure) return std::nullopt;
        t += QLatin1Char(' ') + *heure;
    }
    auto d = Lit_date_tapee(t);
    if (!d) return std::nullopt;
    // A day typed alone (the cell takes no more) is the same production on another day: its time
    // stays.
    if (!t.contains(QLatin1Char(':')))
        if (const auto avant = foundation::Lit_date_texte(ancienne.trimmed())) d->setTime(avant->time());
    return platform::Texte_date_defaut(*d);
}

foundation::Resultat_saisie Applique_saisie_date_heure(const QString& texte, int code, bool en_cours) {
    using foundation::touche_espace;
    constexpr int retour = 8, chiffres_heure = 8, longueur_jour = 10;
    // The blank after a whole day is the start of its time: only blanks before the day go.
    qsizetype debut = 0;
    while (debut < texte.size() && texte.at(debut).isSpace()) ++debut;
    const QString valeur = texte.mid(debut);
    const qsizetype blanc = valeur.indexOf(QLatin1Char(' '));
    if (code == touche_espace) {
        // A blank never empties the cell: it starts the time after a whole day typed, and is
        // ignored anywhere else.
        if (en_cours && blanc < 0 && valeur.size() == longueur_jour) return {valeur + QLatin1Char(' '), false, true};
        return {texte, false, en_cours};
    }
    // The day alone, a key that starts a new value, or a control key (Ctrl+E empties the cell): the
    // rule of any date cell.
    if (blanc < 0 || (!en_cours && code != retour) || (code < touche_espace && code != retour))
        return foundation::Applique_saisie(texte, code, foundation::saisie_date, longueur_jour, en_cours);
    // The time after the day: digits, a ":" after each pair, eight characters at most.
    const QString jour = valeur.left(blanc);
    QString heure = valeur.mid(blanc + 1);
    if (code == retour) {
        heure.chop(1);
        if (heure.endsWith(QLatin1Char(':'))) heure.chop(1);
        return {heure.isEmpty() ? jour : jour + QLatin1Char(' ') + heure, false, true};
    }
    const qsizetype deux_points = heure.lastIndexOf(QLatin1Char(':'));
    const qsizetype derniers = heure.size() - deux_points - 1;  // the digits of the last part
    if (code == ':') {
        if (derniers == 0 || heure.count(QLatin1Char(':')) >= 2) return {valeur, false, true};
        if (derniers == 1) heure.insert(heure.size() - 1, QLatin1Char('0'));
        return {jour + QLatin1Char(' ') + heure + QLatin1Char(':'), false, true};
    }
    if (code < '0' || code > '9') return {valeur, false, true};
    if (heure.size() >= chiffres_heure) return {valeur, true, true};
    if (derniers == 2) heure += QLatin1Char(':');
    heure += QChar(code);
    return {jour + QLatin1Char(' ') + heure, false, true};
}

std::optional<QString> Valeur_acceptee(int colonne, const QString& texte, const QString& ancienne,
                                       const QDate& aujourdhui) {
    const auto texte_de = [&texte](int longueur) -> std::optional<QString> {
        if (texte.size() > longueur) return std::nullopt;
        for (const QChar c : texte)
            if (c.unicode() < 32 || c.unicode() == 127) return std::nullopt;
        return texte;
    };
    const QString t = texte.trimmed();
    switch (colonne) {
        case col::lot: {
            const auto lot = texte_de(16);
            if (!lot) return std::nullopt;
            return lot->toUpper();
        }
        case col::code: return texte_de(7);
        case col::supplementation: return texte_de(3);
        case col::melange:
        case col::version: {
            // A whole number of as many characters as the column types: a mix of one digit, a
            // version of three characters, a sign included.
            static const QRegularExpression entier(QStringLiteral("^-?[0-9]+$"));
            if (t.isEmpty()) return t;
            if (t.size() > (colonne == col::melange ? 1 : 3) || !entier.match(t).hasMatch()) return std::nullopt;
            return t;
        }
        case col::date:
            if (t.isEmpty()) return t;
            return Complete_date(t, aujourdhui, ancienne);
        case col::theorique:
        case col::reel: {
            // At most five figures before the point and three after it, nine characters in all.
            static const QRegularExpression nombre(QStringLiteral("^-?([0-9]{1,5}(\\.[0-9]{0,3})?|\\.[0-9]{1,3})$"));
            QString n = t;
            n.replace(QLatin1Char(','), QLatin1Char('.'));
            if (n.isEmpty()) return n;
            if (n.size() > 9 || !nombre.match(n).hasMatch()) return std::nullopt;
            return n;
        }
        case col::ok:
            // The flag changes only through its own operations, which write it to the base at once:
            // a different mark pasted there is refused (and named), the same one changes nothing.
            if (t != ancienne.trimmed()) return std::nullopt;
            return ancienne;
        default: return ancienne;
    }
}


QString Nom_fabrication(const QString& code, QString& supplementation) {
    const QString formule = formula::Renvoie_formule_par_code_usine(code, true);
    QString nom = platform::Val(formule) != 0 ? formula::Renvoie_description_formule(formule) : QString();
    if (nom.isEmpty() && (!supplementation.isEmpty() || usine.GESTION_SUPPL_FORM)) {
        QString suppl;
        const QString base = formula::Renvoie_base_formule_supplementee(code, suppl);
        // A supplemented code tells its supplementation; any other code leaves the record's.
        if (!suppl.isEmpty()) supplementation = suppl;
        if (!base.isEmpty()) {
            const QString f = formula::Renvoie_formule_par_code_usine(base);
            if (platform::Val(f) != 0) nom = formula::Renvoie_description_formule(f);
        }
    }
    if (nom.isEmpty()) {
        const QString f = formula::Renvoie_formule_par_code_gestion(code, true);
        if (platform::Val(f) != 0) nom = formula::Renvoie_description_formule(f);
    }
    return nom;
}

namespace {

// The names of the codes of one load, each looked up once.
using Noms_codes = std::map<std::pair<QString, QString>, std::pair<QString, QString>>;

// Row `ligne` takes the record read (Colonnes_enregistrement).
void Remplit_ligne(Modele_grille& g, int ligne, const platform::Resultat& r, const QDateTime& date, Noms_codes& noms) {
    const QString code = formula::Texte(r.Valeur(3)).trimmed();
    QString supplementation = formula::Texte(r.Valeur(6)).trimmed();
    QString nom = formula::Texte(r.Valeur(4)).trimmed();
    if (nom.isEmpty()) {
        auto it = noms.find({code, supplementation});
        if (it == noms.end()) {
            QString suppl = supplementation;
            const QString trouve = Nom_fabrication(code, suppl);
            it = noms.emplace(std::make_pair(code, supplementation), std::make_pair(trouve, suppl)).first;
        }
        nom = it->second.first;
        supplementation = it->second.second;
    }
    const double theo = platform::Valeur_numerique(r.Valeur(7)) / 1000;
    const double reel = platform::Valeur_numerique(r.Valeur(8)) / 1000;
    g.Fixe_texte(ligne, col::numero, QString::number(ligne));
    g.Fixe_texte(ligne, col::lot, formula::Texte(r.Valeur(0)));
    g.Fixe_texte(ligne, col::melange, Texte_valeur(r.Valeur(1)));
    g.Fixe_texte(ligne, col::code, code);
    g.Fixe_texte(ligne, col::nom, nom);
    g.Fixe_alignement(ligne, col::nom, Qt::AlignLeft | Qt::AlignVCenter);
    g.Fixe_texte(ligne, col::version, Texte_valeur(r.Valeur(5)));
    g.Fixe_texte(ligne, col::supplementation, supplementation);
    g.Fixe_texte(ligne, col::date, platform::Texte_date_defaut(date));
    g.Fixe_texte(ligne, col::theorique, foundation::Formate_decimales(theo, QStringLiteral("0.000")));
    g.Fixe_texte(ligne, col::reel, foundation::Formate_decimales(reel, QStringLiteral("0.000")));
    g.Fixe_texte(ligne, col::quantite, Texte_nombre(reel));
    g.Fixe_texte(ligne, col::ok, Texte_valeur(r.Valeur(9)) == QLatin1String("1") ? QStringLiteral("X") : QString());
    g.Fixe_texte(ligne, col::site, Texte_valeur(r.Valeur(10)));
    g.Fixe_texte(ligne, col::presentation, formula::Texte(r.Valeur(11)));
    g.Fixe_texte(ligne, col::produit, formula::Texte(r.Valeur(12)));
    g.Fixe_texte(ligne, col::societe, formula::Texte(r.Valeur(13)));
    g.Fixe_texte(ligne, col::code_lu, code);
    // The key as stored, and what the record held, for the save.
    g.Fixe_texte(ligne, col::lot_lu, formula::Texte(r.Valeur(0)));
    g.Fixe_texte(ligne, col::melange_lu, Texte_valeur(r.Valeur(1)));
    g.Fixe_texte(ligne, col::drapeau_lu, Drapeau_enregistrement(r));
    g.Fixe_texte(ligne, col::empreinte, Empreinte_enregistrement(r));
}

// Row `ligne` takes again the record of its key as the base now holds it; False when the base no
// longer holds it.
bool Recharge_ligne(Modele_grille& g, int ligne, const Cle_enregistrement& cle) {
    platform::Resultat_ptr r;
    Execute_production(QStringLiteral("Select ") + Colonnes_enregistrement() + QStringLiteral(" from ") +
                           Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                           QStringLiteral(" where EFAB_CUSI = ? and EFAB_NLOT = ? and EFAB_NMEL = ?"),
                       {Texte_lie(cle.site), Texte_lie(cle.lot), cle.melange}, &r);
    if (!r || r->Fin()) return false;
    Noms_codes noms;
    Remplit_ligne(g, ligne, *r, Date_lot(r->Valeur(2)).value_or(QDateTime()), noms);
    return true;
}

}  // namespace

int Charge_fabrications(Modele_grille& g, const Periode_saisie& p, bool code_usine) {
    // Other records: nothing typed before is left to check or to give up.
    g.Oublie_saisie();
    g.Fixe_nb_lignes(2);
    Vide_ligne(g, 1);
    QString sql = QStringLiteral("Select ") + Colonnes_enregistrement() + QStringLiteral(" from ") +
                  Table_production(QStringLiteral("EXPORT_FABRICATION")) + QStringLiteral(" where ");
    QVariantList valeurs;
    if (code_usine) {
        sql += QStringLiteral("EFAB_CUSI = ? and ");
        valeurs << Texte_lie(usine.CODE_USINE_ORBEN.trimmed());
    }
    sql += QStringLiteral("EFAB_DATE >= ") + Date_production(p.du) + QStringLiteral(" and EFAB_DATE < ") +
           Date_production(p.au.addDays(1)) + QStringLiteral(" order by EFAB_DATE,EFAB_NLOT");
    int n = 0;
    Noms_codes noms;
    try {
        platform::Resultat_ptr r;
        Execute_production(sql, valeurs, &r);
        for (; r && !r->Fin(); r->Suivant()) {
            const auto date = Date_lot(r->Valeur(2));
            if (!date || *date < p.debut || *date > p.fin) continue;
            const int ligne = ++n;
            if (ligne >= g.Nb_lignes()) g.Fixe_nb_lignes(ligne + 1);
            Remplit_ligne(g, ligne, *r, *date, noms);
        }
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
    }
    return n;
}

std::optional<Entete_lot> Entete_detail(const Modele_grille& g, int r) {
    if (r < 1 || r >= g.Nb_lignes()) return std::nullopt;
    if (T(g, r, col::lot).trimmed().isEmpty()) {
        // A row typed by hand gets its batch number when it is saved; the detail is the batch's.
        platform::MsgBox(
            QStringLiteral("Cette ligne n'a pas de numéro de lot, impossible d'afficher le détail de la "
                           "fabrication : enregistrez-la d'abord !"));
        return std::nullopt;
    }
    Entete_lot e;
    e.lot = T(g, r, col::lot).trimmed();
    e.date = T(g, r, col::date);
    e.code = T(g, r, col::code);
    e.nom = T(g, r, col::nom);
    e.quantite = T(g, r, col::quantite);
    e.site = Site_ligne(g, r);
    return e;
}

QString Incremente_lot(const QString& lot) {
    QString t = lot;
    for (int i = int(t.size()) - 1; i >= 0; --i) {
        const QChar c = t.at(i);
        // A letter counts as 0 (the next letter follows it); a digit as itself.
        const int valeur = c.isDigit() ? c.digitValue() : 0;
        if (valeur < 9) {
            t[i] = QChar(c.unicode() + 1);
            break;
        }
        t[i] = QLatin1Char('0');
    }
    return t;
}

std::optional<double> Nombre_saisi(const QString& texte) {
    QString t = texte.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

double Calcule_total(const Modele_grille& g, int de, int a) {
    if (de > a) std::swap(de, a);
    if (de == a) {
        de = 1;
        a = g.Nb_lignes() - 1;
    }
    double total = 0;
    for (int r = std::max(de, 1); r <= std::min(a, g.Nb_lignes() - 1); ++r)
        total += Nombre_saisi(T(g, r, col::quantite)).value_or(0);
    // To the kilogram, as the total box shows it ("0.###").
    return std::round(total * 1000) / 1000;
}

bool Saisit_correction(Modele_grille& g, int code) {
    using namespace foundation;
    const int r = g.Ligne(), c = g.Colonne();
    // A column hidden takes nothing: the user would not see what he typed there.
    if (g.Largeur_colonne(c) == 0) return false;
    const QString avant = g.Texte_courant();
    switch (c) {
        case col::lot: g.Fixe_texte_courant(Saisie_courante(g, code, saisie_chaine, 16).toUpper()); return false;
        case col::melange: Saisie_cellule(g, code, saisie_entier, 1); return false;
        case col::code:
            Saisie_cellule(g, code, saisie_chaine, 7);
            // The name was the code's it replaces: that of the row typed on.
            g.Fixe_texte(r, col::nom, QString());
            return false;
        case col::version: Saisie_cellule(g, code, saisie_entier, 3); return false;
        case col::supplementation: Saisie_cellule(g, code, saisie_chaine, 3); return false;
        case col::date: {
            // A record's moment: its day, then its time after a blank.
            const Resultat_saisie r = Applique_saisie_date_heure(g.Texte_courant(), code, g.Saisie_en_cours());
            if (r.bip) QApplication::beep();
            if (r.prise) g.Fixe_saisie_en_cours(true);
            g.Fixe_texte_courant(r.texte);
            return false;
        }
        case col::theorique: {
            const QString texte = Saisie_courante(g, code, saisie_reel, 9.3);
            // A key that changed nothing (Escape, a letter refused) touches nothing beside it.
            if (texte == avant) return false;
            // A batch made as planned: the real quantity follows the theoretical one.
            const bool suit = avant == T(g, r, col::reel);
            for (int k : {col::theorique, col::reel, col::quantite})
                if (k == col::theorique || suit) g.Fixe_texte(r, k, texte);
            return suit;
        }
        case col::reel: {
            const QString texte = Saisie_courante(g, code, saisie_reel, 9.3);
            if (texte == avant) return false;
            g.Fixe_texte(r, col::reel, texte);
            g.Fixe_texte(r, col::quantite, texte);
            return true;
        }
        default: return false;
    }
}

std::vector<int> Colle_corrections(Modele_grille& g, const QString& texte, const QDate& aujourdhui) {
    // From a column hidden, nothing: the values would land where the user does not see them.
    if (g.Largeur_colonne(g.Colonne()) == 0) return {};
    if (!foundation::Collage_admis(texte, lignes_collees_max)) return {};
    // What each cell held before the paste, for the rules that compare with it.
    std::map<std::pair<int, int>, QString> anciennes;
    const auto regle = [&](int r, int c, const QString& valeur) -> std::optional<QString> {
        const QString ancienne = T(g, r, c);
        anciennes[{r, c}] = ancienne;
        return Valeur_acceptee(c, valeur, ancienne, aujourdhui);
    };
    const std::vector<foundation::Valeur_collee> collees = foundation::Colle_texte(g, texte, false, regle);

    std::vector<int> lignes;
    bool drapeau_refuse = false;
    std::vector<std::pair<int, bool>> codes;  // the rows whose code was pasted, and whether it changed
    for (const foundation::Valeur_collee& v : collees) {
        if (lignes.empty() || lignes.back() != v.ligne) lignes.push_back(v.ligne);
        const int r = v.ligne, c = v.colonne;
        if (v.refusee) {
            drapeau_refuse = drapeau_refuse || c == col::ok;
            continue;
        }
        const QString ancienne = anciennes[{r, c}];
        switch (c) {
            case col::code:
                if (T(g, r, c).trimmed() != ancienne.trimmed()) g.Fixe_texte(r, col::nom, QString());
                codes.emplace_back(r, T(g, r, c).trimmed() != ancienne.trimmed());
                break;
            case col::theorique:
                // A batch made as planned, as when it is typed: the real quantity follows.
                if (ancienne == T(g, r, col::reel)) {
                    g.Fixe_texte(r, col::reel, T(g, r, c));
                    g.Fixe_texte(r, col::quantite, T(g, r, c));
                }
                break;
            case col::reel: g.Fixe_texte(r, col::quantite, T(g, r, c)); break;
            default: break;
        }
    }
    foundation::Signale_valeurs_refusees(
        g, collees,
        drapeau_refuse ? QStringLiteral("La colonne Ok se coche et se décoche dans sa case (clic ou touche), ou par "
                                        "\"Tout flagger\" et \"Tout déflagger\".")
                       : QString());
    // The codes pasted, each looked up as when it is typed; those no formula has told at once.
    QStringList inconnus;
    for (const auto& [r, change] : codes)
        if (!T(g, r, col::code).trimmed().isEmpty()) Regle_code(g, r, change, aujourdhui, &inconnus);
    if (!inconnus.isEmpty()) {
        QApplication::beep();
        platform::MsgBox((usine.SAISIE_CODE_USINE ? QStringLiteral("Code usine ou gestion inconnu")
                                                  : QStringLiteral("Code gestion inconnu")) +
                         (inconnus.size() == 1 ? QStringLiteral(" à la ligne ") : QStringLiteral(" aux lignes ")) +
                         foundation::Liste_abregee(inconnus, QStringLiteral(", ")) + QStringLiteral(" !"));
    }
    return lignes;
}

bool Entree_corrections(Modele_grille& g, Modele_grille& controle) {
    const int r = g.Ligne(), c = g.Colonne();
    const auto premiere_visible = [&g](int depuis) {
        int k = depuis;
        while (k < col::ok && (g.Largeur_colonne(k) == 0 || k == col::nom)) ++k;
        return k;
    };
    if (c < col::ok) {
        g.Fixe_cellule(r, premiere_visible(c + 1));
        return false;
    }
    if (r < g.Nb_lignes() - 1) {
        g.Fixe_cellule(r + 1, col::code);
        return false;
    }
    if (T(g, r, col::code).trimmed().isEmpty()) return false;
    const int nouvelle = r + 1;
    g.Fixe_nb_lignes(nouvelle + 1);
    controle.Fixe_nb_lignes(std::max(controle.Nb_lignes(), nouvelle + 1));
    g.Fixe_texte(nouvelle, col::numero, QString::number(nouvelle));
    controle.Fixe_texte(nouvelle, col::numero, QString::number(nouvelle));
    if (!T(g, r, col::date).isEmpty()) g.Fixe_texte(nouvelle, col::date, T(g, r, col::date));
    int depart = premiere_visible(col::lot);
    if (!T(g, r, col::lot).isEmpty()) {
        g.Fixe_texte(nouvelle, col::lot, Incremente_lot(T(g, r, col::lot)));
        g.Fixe_texte(nouvelle, col::melange, QStringLiteral("0"));
        g.Fixe_texte(nouvelle, col::supplementation, QStringLiteral("000"));
        depart = col::code;
    }
    g.Fixe_cellule(nouvelle, depart);
    return true;
}

void Regle_code(Modele_grille& g, int r, bool change, const QDate& aujourdhui, QStringList* inconnus) {
    if (r < 1 || r >= g.Nb_lignes()) return;
    const QString code = T(g, r, col::code).trimmed();
    if (code.isEmpty()) return;
    QString formule;
    if (usine.SAISIE_CODE_USINE) {
        formule = formula::Renvoie_formule_par_code_usine(code, true);
        QString supplementation;
        if (platform::Val(formule) == 0 && usine.GESTION_SUPPL_FORM) {
            const QString base = formula::Renvoie_base_formule_supplementee(code, supplementation);
            if (!base.isEmpty()) formule = formula::Renvoie_formule_par_code_usine(base);
        }
        if (platform::Val(formule) == 0) {
            supplementation.clear();
            formule = formula::Renvoie_formule_par_code_gestion(code, true);
        }
        if (platform::Val(formule) != 0) {
            g.Fixe_texte(r, col::nom, formula::Renvoie_description_formule(formule));
            // A supplemented code tells its supplementation and its base formula's code; any other
            // code leaves the supplementation the batch was made with.
            if (!supplementation.isEmpty()) {
                g.Fixe_texte(r, col::supplementation, supplementation);
                g.Fixe_texte(r, col::code, formula::Renvoie_code_usine_formule(formule));
            }
        }
    } else {
        formule = formula::Renvoie_formule_par_code_gestion(code);
        if (platform::Val(formule) != 0) g.Fixe_texte(r, col::nom, formula::Renvoie_description_formule(formule));
    }
    if (T(g, r, col::nom).isEmpty()) {
        if (inconnus) {
            *inconnus << QString::number(r);
            return;
        }
        QApplication::beep();
        platform::MsgBox(usine.SAISIE_CODE_USINE ? QStringLiteral("Code usine ou gestion inconnu !")
                                                 : QStringLiteral("Code gestion inconnu !"));
        return;
    }
    if (!change || platform::Val(formule) == 0) return;

    // Another formula: the version the batch was made at is one of its own, that of its day.
    const auto jour = Lit_date_tapee(T(g, r, col::date));
    if (jour) {
        const int32_t numero = int32_t(platform::Val(formule));
        const int16_t interne = formula::Renvoie_version_en_production(numero, *jour);
        QDateTime date = *jour;
        const int16_t version = interne > 0 ? formula::Renvoie_version_affichee_en_production(formule, date) : 0;
        if (version > 0) {
            g.Fixe_texte(r, col::version, QString::number(version));
            return;
        }
    }
    const QString question =
        QStringLiteral("La formule ") + code +
        (jour ? QStringLiteral(" n'a pas de version en production le ") + jour->toString(QStringLiteral("dd/MM/yyyy"))
              : QStringLiteral(" est sur une ligne sans date")) +
        QStringLiteral(" : quelle version a été fabriquée à la ligne ") + QString::number(r) + QStringLiteral(" ?");
    for (;;) {
        const auto reponse = platform::InputBox(question, QString(), T(g, r, col::version).trimmed());
        if (!reponse || reponse->trimmed().isEmpty()) {
            // Not known: the save asks for it.
            g.Fixe_texte(r, col::version, QString());
            return;
        }
        const auto version = Valeur_acceptee(col::version, *reponse, QString(), aujourdhui);
        if (version && platform::Val(*version) > 0) {
            g.Fixe_texte(r, col::version, *version);
            return;
        }
        platform::MsgBox(QStringLiteral("La version de formule à la ligne ") + QString::number(r) +
                         QStringLiteral(" est incorrecte !"));
    }
}

bool Quitte_cellule_saisie(Modele_grille& g, int r, int c, const QDate& aujourdhui) {
    if (r < 1 || r >= g.Nb_lignes()) return true;
    const std::optional<QString> avant = g.Texte_avant_saisie(r, c);
    // A value refused: the one it replaced comes back (and the quantities that followed it), or,
    // when that is not known, the cell is emptied with them.
    const auto refuse = [&](const QString& message) {
        if (!g.Retablit_avant_saisie(r, c)) {
            if (c == col::reel || (c == col::theorique && T(g, r, col::reel) == T(g, r, c))) {
                g.Fixe_texte(r, col::reel, QString());
                g.Fixe_texte(r, col::quantite, QString());
            }
            g.Fixe_texte(r, c, QString());
        }
        platform::MsgBox(message);
        return false;
    };
    if (c == col::date) {
        if (T(g, r, c).trimmed().isEmpty()) return true;
        const auto date = Complete_date(T(g, r, c), aujourdhui, avant.value_or(QString()));
        if (!date)
            return refuse(QStringLiteral("Date incorrecte à la ligne ") + QString::number(r) + QStringLiteral(" : \"") +
                          T(g, r, c).trimmed().left(40) + QStringLiteral("\" !"));
        g.Fixe_texte(r, c, *date);
        return true;
    }
    if (c == col::melange || c == col::version || c == col::theorique || c == col::reel) {
        const QString texte = T(g, r, c);
        if (texte.trimmed().isEmpty() || Nombre_saisi(texte)) return true;
        return refuse(Message_nombre(c, r));
    }
    if (c != col::code || !avant) return true;
    // A code typed: looked up when it is another than the row had, or when the typing emptied the
    // name of the same code typed again.
    const bool change = avant->trimmed() != T(g, r, c).trimmed();
    // Once: the cell entered again and left as it stands asks nothing more.
    g.Oublie_saisie();
    if (change || T(g, r, col::nom).isEmpty()) Regle_code(g, r, change, aujourdhui);
    return true;
}

void Supprime_lignes_saisie(Modele_grille& g, int de, int a) {
    if (de > a) std::swap(de, a);
    if (g.Nb_lignes() <= 2) {
        Vide_ligne(g, 1);
        return;
    }
    de = std::max(de, 1);
    a = std::min(a, g.Nb_lignes() - 1);
    const int courante = g.Ligne();
    for (int r = a; r >= de; --r) {
        if (g.Nb_lignes() <= 2) {
            Vide_ligne(g, 1);
            break;
        }
        g.Supprime_ligne(r);
    }
    Renumerote(g);
    g.Fixe_cellule(std::clamp(courante, 1, g.Nb_lignes() - 1), g.Colonne());
}

int Prochain_identique(const Modele_grille& g, int ligne) {
    const int n = g.Nb_lignes() - 1;
    for (int k = 1; k < n; ++k) {
        const int r = (ligne - 1 + k) % n + 1;
        if (T(g, r, col::code) == T(g, ligne, col::code)) return r;
    }
    return 0;
}

int Doublon_suivant(const Modele_grille& g, int ligne) {
    const int n = g.Nb_lignes() - 1;
    for (int k = 1; k < n; ++k) {
        const int r = (ligne - 1 + k) % n + 1;
        if (Doublons(g, ligne, r)) return r;
    }
    return 0;
}

std::vector<std::pair<int, int>> Doublons_presumes(const Modele_grille& g) {
    std::vector<std::pair<int, int>> trouves;
    for (int r = 1; r < g.Nb_lignes() - 1; ++r)
        for (int k = r + 1; k < g.Nb_lignes(); ++k)
            if (Doublons(g, r, k)) {
                trouves.emplace_back(r, k);
                break;
            }
    return trouves;
}

QString Message_doublons(int nombre) {
    if (nombre == 0) return QStringLiteral("Aucun doublon présumé n'a été trouvé !");
    if (nombre == 1) return QStringLiteral("Un doublon présumé a été trouvé !");
    return QString::number(nombre) + QStringLiteral(" doublons présumés ont été trouvés !");
}

namespace {

QString Message_rechargees(const QStringList& lots, bool autres) {
    const bool une = lots.size() == 1;
    QString texte = une ? QStringLiteral("La fabrication du lot ") + lots.front()
                        : QStringLiteral("Les fabrications des lots ") + lots.join(QStringLiteral(", "));
    texte += une ? QStringLiteral(
                       " a été modifiée dans la base de l'usine depuis son chargement (une récupération "
                       "ou un autre poste) : elle est rechargée telle que la base la tient, sans vos "
                       "corrections.")
                 : QStringLiteral(
                       " ont été modifiées dans la base de l'usine depuis leur chargement (une "
                       "récupération ou un autre poste) : elles sont rechargées telles que la base les "
                       "tient, sans vos corrections.");
    if (autres) texte += QStringLiteral(" Les autres modifications sont enregistrées.");
    return texte;
}

// The grid's rows take what the save made of them (batch numbers, mixes, names, the keys written).
void Reporte_lignes(const Saisie& s, Modele_grille& g) {
    for (int r = 1; r <= s.Derniere() && r < g.Nb_lignes(); ++r)
        for (int c = 1; c < col::nombre_total; ++c)
            if (const QString& texte = s.lignes[size_t(r)][c]; T(g, r, c) != texte) g.Fixe_texte(r, c, texte);
}

// The records the base changed since they were loaded come back as it holds them: a row whose
// record is gone goes, a record whose deletion was refused comes back. Gives their batch numbers.
QStringList Recharge_perimees(Modele_grille& g, const Modele_grille& controle, const Bilan_enregistrement& bilan) {
    QStringList lots;
    try {
        g.Fixe_redessin(false);
        for (int r : bilan.perimees) lots << T(g, r, col::lot_lu).trimmed();
        for (int s : bilan.suppressions_perimees) lots << T(controle, s, col::lot_lu).trimmed();
        std::vector<int> parties;
        for (int r : bilan.perimees)
            if (!Recharge_ligne(g, r, Cle_lue(Ligne_de(g, r)))) parties.push_back(r);
        for (int s : bilan.suppressions_perimees) {
            int r = Meme_ligne(Lignes_de(g), Ligne_de(controle, s));
            if (r == 0) {
                r = g.Nb_lignes();
                g.Fixe_nb_lignes(r + 1);
            }
            if (!Recharge_ligne(g, r, Cle_lue(Ligne_de(controle, s)))) parties.push_back(r);
        }
        std::sort(parties.begin(), parties.end(), std::greater<>());
        for (int r : parties) {
            if (g.Nb_lignes() <= 2)
                Vide_ligne(g, r);
            else
                g.Supprime_ligne(r);
        }
        Renumerote(g);
        g.Fixe_redessin(true);
    } catch (const platform::Erreur_base& e) {
        g.Fixe_redessin(true);
        Signale_erreur_base(e);
    }
    return lots;
}

}  // namespace

bool Enregistre_fabrications(Modele_grille& g, Modele_grille& controle, bool rapport) {
    if (!foundation::Grille_modifiee(g, controle)) {
        if (rapport) platform::MsgBox(QStringLiteral("Aucun changement effectué !"));
        return true;
    }
    // The rows are read once; the save works on them alone, and the grid takes them back, as far as
    // the save went when it stopped.
    Saisie s = Saisie_de(Lignes_de(g), Lignes_de(controle));
    const std::optional<Bilan_enregistrement> bilan = Enregistre_saisie(s, platform::Aujourdhui());
    Reporte_lignes(s, g);
    if (!bilan) return false;
    const QStringList lots_recharges = Recharge_perimees(g, controle, *bilan);
    foundation::Copie_grille_controle(g, controle);
    Maj_date_derniere_recup();
    // What the save did, with (the tab's report) the posted records whose correction the formulation
    // system does not get.
    const QString non_reportees = rapport ? bilan->non_reportees.join(QLatin1Char('\n')) : QString();
    const auto avec_non_reportees = [&](const QString& texte) {
        return non_reportees.isEmpty() ? texte : texte + QStringLiteral("\n\n") + non_reportees;
    };
    if (!lots_recharges.isEmpty())
        platform::MsgBox(avec_non_reportees(Message_rechargees(lots_recharges, bilan->Ecrit())));
    else if (rapport)
        platform::MsgBox(avec_non_reportees(bilan->Ecrit() ? QStringLiteral("Enregistrement effectué !")
                                                           : QStringLiteral("Aucun changement effectué !")));
    return true;
}

}  // namespace production
