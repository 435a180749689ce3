#include "production/corrections_tab/production_records.h"

#include <QApplication>
#include <cmath>
#include <map>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/supplementation/bases.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/widgets/grid.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/components/component_rebuild.h"
#include "production/corrections_tab/record_statements.h"
#include "production/retrieval/production_base.h"

namespace production {

using factories::usine;
using foundation::Modele_grille;
using foundation::Texte_lie;
namespace col = colonnes_saisie;

namespace {

constexpr int largeurs[col::nombre] = {350, 1600, 400, 1100, 2000, 500, 500, 1700, 800, 800, 0, 300};
const char* const entetes[col::nombre] = {"N°",   "Lot",  "Mel",  "CodeU", "Nom", "Ver",
                                          "Supp", "Date", "Théo", "Réel",  "",    "Ok"};
// What the base keeps of a record besides its key (site, batch, mix): a row that differs in any of
// them is written again.
constexpr int colonnes_enregistrement[] = {col::code, col::nom,       col::version, col::supplementation,
                                           col::date, col::theorique, col::reel,    col::quantite,
                                           col::ok};
// What a record's components are made of: a row changed in none of them keeps its components.
constexpr int colonnes_composants[] = {col::reel, col::quantite, col::version, col::code, col::supplementation};

QString T(const Modele_grille& g, int r, int c) { return g.Texte(r, c); }

QString Texte_nombre(double v) { return QString::number(v, 'g', 15); }

// The plain number text of a value read from a base ("2" for 2.0); the text itself otherwise.
QString Texte_valeur(const QVariant& v) {
    if (platform::Est_type_nombre(v)) return Texte_nombre(v.toDouble());
    return formula::Texte(v).trimmed();
}

bool Meme_enregistrement(const Modele_grille& g, int r, const Modele_grille& c, int s) {
    for (int k : colonnes_enregistrement)
        if (T(g, r, k) != T(c, s, k)) return false;
    return true;
}
bool Memes_composants(const Modele_grille& g, int r, const Modele_grille& c, int s) {
    for (int k : colonnes_composants)
        if (T(g, r, k) != T(c, s, k)) return false;
    return true;
}

// A record read from the base without a factory code: the grid shows an empty code, which on any
// other row means "no record". Changed in anything else, it is written back as it was read, its
// code Null, so that a save never deletes a record it does not write again.
bool Lu_sans_code(const Modele_grille& g, int r) {
    return !T(g, r, col::site).trimmed().isEmpty() && T(g, r, col::code_lu).trimmed().isEmpty() &&
           T(g, r, col::code).trimmed().isEmpty();
}

// A row that makes a record at the save: it has a code, or is a record read without one.
bool Fait_un_enregistrement(const Modele_grille& g, int r) {
    return !T(g, r, col::code).trimmed().isEmpty() || Lu_sans_code(g, r);
}

// The row of a site's batch and mix, in the grid or its snapshot; 0 when none.
int Ligne_du_lot(const Modele_grille& g, const QString& site, const QString& lot, const QString& melange) {
    for (int r = 1; r < g.Nb_lignes(); ++r)
        if (T(g, r, col::lot) == lot && T(g, r, col::melange) == melange && Site_ligne(g, r) == site) return r;
    return 0;
}

void Vide_ligne(Modele_grille& g, int r) {
    for (int c = 1; c < col::nombre_total; ++c) g.Fixe_texte(r, c, QString());
}

void Renumerote(Modele_grille& g) {
    for (int r = 1; r < g.Nb_lignes(); ++r) g.Fixe_texte(r, col::numero, QString::number(r));
}

// What a row's number cell that holds no number is told, the message the save gives for it.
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

bool Doublons(const Modele_grille& g, int a, int b) {
    for (int k : {col::code, col::version, col::reel, col::theorique})
        if (T(g, a, k) != T(g, b, k)) return false;
    return true;
}

}  // namespace

QString Site_ligne(const Modele_grille& g, int r) {
    const QString site = T(g, r, col::site).trimmed();
    return site.isEmpty() ? usine.CODE_USINE_ORBEN.trimmed() : site;
}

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

std::optional<QString> Complete_date(const QString& texte, const QDate& aujourdhui) {
    QString t = texte.trimmed();
    if (t.size() < 7) {
        if (!t.endsWith(QLatin1Char('/'))) t += QLatin1Char('/');
        t += QString::number(aujourdhui.year());
    }
    const auto d = Lit_date_tapee(t);
    if (!d) return std::nullopt;
    return platform::Texte_date_defaut(*d);
}

std::optional<QDateTime> Lit_date_tapee(const QString& texte) {
    const auto d = foundation::Lit_date_texte(texte.trimmed());
    if (!d || d->date().year() < 1000) return std::nullopt;
    // Written in the standard form, it must read back as the same moment.
    if (foundation::Lit_date_texte(platform::Texte_date_defaut(*d)) != d) return std::nullopt;
    return d;
}

QString Nom_fabrication(const QString& code, QString& supplementation) {
    const QString formule = formula::Renvoie_formule_par_code_usine(code, true);
    QString nom = platform::Val(formule) != 0 ? formula::Renvoie_description_formule(formule) : QString();
    if (nom.isEmpty() && (!supplementation.isEmpty() || usine.GESTION_SUPPL_FORM)) {
        QString suppl;
        const QString base = formula::Renvoie_base_formule_supplementee(code, suppl);
        supplementation = suppl;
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

int Charge_fabrications(Modele_grille& g, const Periode_saisie& p, bool code_usine) {
    g.Fixe_nb_lignes(2);
    Vide_ligne(g, 1);
    QString sql = QStringLiteral(
                      "Select EFAB_NLOT, EFAB_NMEL, EFAB_DATE, EFAB_CFB, EFAB_LIBELLE, EFAB_IFB, EFAB_CFS, EFAB_THEO, "
                      "EFAB_REEL, EFAB_FLG, EFAB_CUSI, EFAB_PPF, EFAB_CPF, EFAB_SOCIETE from ") +
                  Table_production(QStringLiteral("EXPORT_FABRICATION")) + QStringLiteral(" where ");
    QVariantList valeurs;
    if (code_usine) {
        sql += QStringLiteral("EFAB_CUSI = ? and ");
        valeurs << Texte_lie(usine.CODE_USINE_ORBEN.trimmed());
    }
    sql += QStringLiteral("EFAB_DATE >= ") + Date_production(p.du) + QStringLiteral(" and EFAB_DATE < ") +
           Date_production(p.au.addDays(1)) + QStringLiteral(" order by EFAB_DATE,EFAB_NLOT");
    int n = 0;
    // A code's name and supplementation are looked up once per load.
    std::map<std::pair<QString, QString>, std::pair<QString, QString>> noms;
    try {
        platform::Resultat_ptr r;
        Execute_production(sql, valeurs, &r);
        for (; r && !r->Fin(); r->Suivant()) {
            const auto date = Date_lot(r->Valeur(2));
            if (!date || *date < p.debut || *date > p.fin) continue;
            const int ligne = ++n;
            if (ligne >= g.Nb_lignes()) g.Fixe_nb_lignes(ligne + 1);
            g.Fixe_texte(ligne, col::numero, QString::number(ligne));
            const QString code = formula::Texte(r->Valeur(3)).trimmed();
            QString supplementation = formula::Texte(r->Valeur(6)).trimmed();
            QString nom = formula::Texte(r->Valeur(4)).trimmed();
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
            const double theo = platform::Valeur_numerique(r->Valeur(7)) / 1000;
            const double reel = platform::Valeur_numerique(r->Valeur(8)) / 1000;
            g.Fixe_texte(ligne, col::lot, formula::Texte(r->Valeur(0)));
            g.Fixe_texte(ligne, col::melange, Texte_valeur(r->Valeur(1)));
            g.Fixe_texte(ligne, col::code, code);
            g.Fixe_texte(ligne, col::nom, nom);
            g.Fixe_alignement(ligne, col::nom, Qt::AlignLeft | Qt::AlignVCenter);
            g.Fixe_texte(ligne, col::version, Texte_valeur(r->Valeur(5)));
            g.Fixe_texte(ligne, col::supplementation, supplementation);
            g.Fixe_texte(ligne, col::date, platform::Texte_date_defaut(*date));
            g.Fixe_texte(ligne, col::theorique, foundation::Formate_decimales(theo, QStringLiteral("0.000")));
            g.Fixe_texte(ligne, col::reel, foundation::Formate_decimales(reel, QStringLiteral("0.000")));
            g.Fixe_texte(ligne, col::quantite, Texte_nombre(reel));
            g.Fixe_texte(ligne, col::ok,
                         Texte_valeur(r->Valeur(9)) == QLatin1String("1") ? QStringLiteral("X") : QString());
            g.Fixe_texte(ligne, col::site, Texte_valeur(r->Valeur(10)));
            g.Fixe_texte(ligne, col::presentation, formula::Texte(r->Valeur(11)));
            g.Fixe_texte(ligne, col::produit, formula::Texte(r->Valeur(12)));
            g.Fixe_texte(ligne, col::societe, formula::Texte(r->Valeur(13)));
            g.Fixe_texte(ligne, col::code_lu, code);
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

bool Saisit_correction(Modele_grille& g, int code, int ligne_memorisee) {
    using namespace foundation;
    const int r = g.Ligne(), c = g.Colonne();
    const QString avant = g.Texte_courant();
    switch (c) {
        case col::lot: g.Fixe_texte_courant(Saisie_courante(g, code, saisie_chaine, 16).toUpper()); return false;
        case col::melange: Saisie_cellule(g, code, saisie_entier, 1); return false;
        case col::code:
            Saisie_cellule(g, code, saisie_chaine, 7);
            g.Fixe_texte(ligne_memorisee, col::nom, QString());
            return false;
        case col::version: Saisie_cellule(g, code, saisie_entier, 3); return false;
        case col::supplementation: Saisie_cellule(g, code, saisie_chaine, 3); return false;
        case col::date: Saisie_cellule(g, code, saisie_date, 10); return false;
        case col::theorique: {
            const QString texte = Saisie_courante(g, code, saisie_reel, 9.3);
            // A batch made as planned: the real quantity follows the theoretical one.
            const bool suit = avant == T(g, r, col::reel);
            for (int k : {col::theorique, col::reel, col::quantite})
                if (k == col::theorique || suit) g.Fixe_texte(r, k, texte);
            return suit;
        }
        case col::reel: {
            const QString texte = Saisie_courante(g, code, saisie_reel, 9.3);
            g.Fixe_texte(r, col::reel, texte);
            g.Fixe_texte(r, col::quantite, texte);
            return true;
        }
        default: return false;
    }
}

void Colle_corrections(Modele_grille& g, const QString& texte) {
    foundation::Colle_texte(g, texte);
    Aligne_quantites_collees(g);
}

void Aligne_quantites_collees(Modele_grille& g) {
    // The quantity that totals use and the save writes is the real quantity the user sees.
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        const auto reel = Nombre_saisi(T(g, r, col::reel));
        g.Fixe_texte(r, col::quantite, reel ? Texte_nombre(*reel) : QString());
    }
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

bool Quitte_cellule_saisie(Modele_grille& g, const Modele_grille& controle, int r, int c, const QDate& aujourdhui) {
    if (r < 1 || r >= g.Nb_lignes()) return true;
    if (c == col::date) {
        if (T(g, r, c).trimmed().isEmpty()) return true;
        const auto date = Complete_date(T(g, r, c), aujourdhui);
        g.Fixe_texte(r, c, date.value_or(QString()));
        if (!date)
            platform::MsgBox(QStringLiteral("Date incorrecte à la ligne ") + QString::number(r) + QStringLiteral(" !"));
        return date.has_value();
    }
    if (c == col::melange || c == col::version || c == col::theorique || c == col::reel) {
        const QString texte = T(g, r, c);
        if (texte.trimmed().isEmpty() || Nombre_saisi(texte)) return true;
        // The quantities that took the text as it was typed go with it.
        if (c == col::reel || (c == col::theorique && T(g, r, col::reel) == texte)) {
            g.Fixe_texte(r, col::reel, QString());
            g.Fixe_texte(r, col::quantite, QString());
        }
        g.Fixe_texte(r, c, QString());
        platform::MsgBox(Message_nombre(c, r));
        return false;
    }
    if (c != col::code) return true;
    const QString code = T(g, r, c).trimmed();
    if (code.isEmpty() || code == T(controle, r, c)) return true;
    if (usine.SAISIE_CODE_USINE) {
        QString formule = formula::Renvoie_formule_par_code_usine(code, true);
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
            g.Fixe_texte(r, col::supplementation, supplementation);
            if (!supplementation.isEmpty()) g.Fixe_texte(r, col::code, formula::Renvoie_code_usine_formule(formule));
        }
    } else {
        const QString formule = formula::Renvoie_formule_par_code_gestion(code);
        if (platform::Val(formule) != 0) g.Fixe_texte(r, col::nom, formula::Renvoie_description_formule(formule));
    }
    if (T(g, r, col::nom).isEmpty()) {
        QApplication::beep();
        platform::MsgBox(usine.SAISIE_CODE_USINE ? QStringLiteral("Code usine ou gestion inconnu !")
                                                 : QStringLiteral("Code gestion inconnu !"));
    }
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

bool Enregistre_fabrications(Modele_grille& g, Modele_grille& controle) {
    if (!foundation::Grille_modifiee(g, controle)) return true;
    const QDate aujourdhui = platform::Aujourdhui();
    const int derniere = g.Nb_lignes() - 1;

    // 1. Every row with a code must make a record. A record read without a code is checked only
    // when it is to be written again: as the factory stored it, it does not stop the save of others.
    for (int r = 1; r <= derniere; ++r) {
        if (!Fait_un_enregistrement(g, r)) continue;
        if (Lu_sans_code(g, r)) {
            const int s = Ligne_du_lot(controle, Site_ligne(g, r), T(g, r, col::lot), T(g, r, col::melange));
            if (s != 0 && Meme_enregistrement(g, r, controle, s)) continue;
        }
        const QString ligne = QString::number(r);
        const auto reel = Nombre_saisi(T(g, r, col::reel));
        if (!reel || *reel == 0) {
            platform::MsgBox(Message_nombre(col::reel, r));
            return false;
        }
        // A pasted text that is no number would be written as 0, or not at all.
        for (int k : {col::melange, col::theorique})
            if (!T(g, r, k).trimmed().isEmpty() && !Nombre_saisi(T(g, r, k))) {
                platform::MsgBox(Message_nombre(k, r));
                return false;
            }
        const auto date = foundation::Lit_date_texte(T(g, r, col::date).trimmed());
        if (!date) {
            platform::MsgBox(QStringLiteral("Date incorrecte à la ligne ") + ligne + QStringLiteral(" !"));
            return false;
        }
        if (date->date() > aujourdhui) {
            platform::MsgBox(QStringLiteral("La date à la ligne ") + ligne + QStringLiteral(" est dans le futur !"));
            return false;
        }
        if (*reel < 0.5 && T(g, r, col::ok) != QLatin1String("X") &&
            platform::MsgBox(QStringLiteral("La quantité à la ligne ") + ligne +
                                 QStringLiteral(" est inférieure à 500 kg, est-ce correct ?"),
                             platform::Boutons::OuiNon) != platform::Reponse::Oui)
            return false;
        if (platform::Val(T(g, r, col::version)) == 0) {
            platform::MsgBox(QStringLiteral("La version de formule à la ligne ") + ligne +
                             QStringLiteral(" est manquante !"));
            return false;
        }
    }

    // 2. Batch numbers: the row numbers when no row has one.
    bool un_lot = false;
    for (int r = 1; r <= derniere && !un_lot; ++r) un_lot = !T(g, r, col::lot).isEmpty();
    if (!un_lot)
        for (int r = 1; r <= derniere; ++r) g.Fixe_texte(r, col::lot, QString::number(r));

    // 3. A batch number is one record of its site, whatever its mix numbers. Records of other sites
    // (shown when the factory's code is not taken into account) may carry the same numbers.
    for (int i = 1; i <= derniere; ++i)
        for (int k = i + 1; k <= derniere; ++k)
            if (T(g, i, col::lot) == T(g, k, col::lot) && Site_ligne(g, i) == Site_ligne(g, k)) {
                platform::MsgBox(QStringLiteral("Le lot ") + T(g, i, col::lot) +
                                 QStringLiteral(" est en doublon sur les lignes ") + QString::number(i) +
                                 QStringLiteral(" et ") + QString::number(k) + QStringLiteral(" !"));
                return false;
            }

    // A row typed without a mix is stored as mix 1: its cell says so, so that the row and its record
    // stay one (a later change finds it, the flags address it). It gets no component rebuild.
    std::vector<bool> sans_melange(size_t(derniere + 1), false);
    for (int r = 1; r <= derniere; ++r)
        if (!T(g, r, col::code).trimmed().isEmpty() && T(g, r, col::melange).trimmed().isEmpty()) {
            sans_melange[size_t(r)] = true;
            g.Fixe_texte(r, col::melange, QStringLiteral("1"));
        }

    // The name is written trimmed, and shown so.
    for (int r = 1; r <= derniere; ++r) g.Fixe_texte(r, col::nom, T(g, r, col::nom).trimmed());

    // 4 and 5 in one transaction: the base keeps its records as they were unless every statement ran.
    struct Reconstruction {
        int ligne, controle;
    };
    std::vector<Reconstruction> a_reconstruire;
    std::vector<std::pair<int, Enregistrement>> ecrits;
    try {
        const platform::Connexion_ptr base = Connexion_production();
        platform::Transaction transaction(*base);
        for (int s = 1; s < controle.Nb_lignes(); ++s) {
            const QString lot = T(controle, s, col::lot);
            if (lot.isEmpty() && T(controle, s, col::code).isEmpty()) continue;
            const QString site = Site_ligne(controle, s);
            const int r = Ligne_du_lot(g, site, lot, T(controle, s, col::melange));
            if (r != 0 && Meme_enregistrement(g, r, controle, s)) continue;
            // A record changed in nothing it is made of (its day, its name, its theoretical
            // quantity) keeps its components; so does one without a code, which nothing could
            // rebuild.
            const bool garde_composants =
                r != 0 && (Lu_sans_code(g, r) || (Fait_un_enregistrement(g, r) && Memes_composants(g, r, controle, s)));
            Supprime_enregistrement(base, site, lot, int32_t(platform::Val(T(controle, s, col::melange))),
                                    !garde_composants);
        }
        for (int r = 1; r <= derniere; ++r) {
            if (!Fait_un_enregistrement(g, r)) continue;
            const int s = Ligne_du_lot(controle, Site_ligne(g, r), T(g, r, col::lot), T(g, r, col::melange));
            if (s != 0 && Meme_enregistrement(g, r, controle, s)) continue;
            Enregistrement e;
            e.site = Site_ligne(g, r);
            e.lot = T(g, r, col::lot);
            e.melange = int32_t(platform::Val(T(g, r, col::melange)));
            e.date = *foundation::Lit_date_texte(T(g, r, col::date).trimmed());
            e.code = T(g, r, col::code).trimmed();
            e.supplementation = T(g, r, col::supplementation).trimmed();
            e.version = platform::Val(T(g, r, col::version));
            e.theorique = Nombre_saisi(T(g, r, col::theorique)).value_or(0);
            e.reel = Nombre_saisi(T(g, r, col::quantite)).value_or(0);
            e.integre = T(g, r, col::ok) == QLatin1String("X");
            e.libelle = T(g, r, col::nom);
            // A record read from the base keeps what the grid does not show; its product code
            // follows its code only when the user changed that.
            if (!T(g, r, col::site).trimmed().isEmpty()) {
                e.presentation = T(g, r, col::presentation);
                e.societe = T(g, r, col::societe);
                if (e.code == T(g, r, col::code_lu).trimmed()) e.produit = T(g, r, col::produit);
            }
            Insere_enregistrement(base, e);
            ecrits.emplace_back(r, e);
            // Without a code there is no formula to build components from: those it has stay.
            if (!e.code.isEmpty() && (s != 0 || !sans_melange[size_t(r)])) a_reconstruire.push_back({r, s});
        }
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        return false;
    }
    // The rows now hold what their records hold, for the next save.
    for (const auto& [r, e] : ecrits) {
        g.Fixe_texte(r, col::site, e.site);
        g.Fixe_texte(r, col::presentation, e.presentation.value_or(QStringLiteral("VRAC")));
        g.Fixe_texte(r, col::produit, e.produit.value_or(e.code));
        g.Fixe_texte(r, col::societe, e.societe.value_or(usine.CODE_REGION));
        g.Fixe_texte(r, col::code_lu, e.code);
    }

    // 6. The components of the records written, each batch on its own.
    for (const Reconstruction& k : a_reconstruire) {
        const int r = k.ligne, s = k.controle;
        if (s != 0 && Memes_composants(g, r, controle, s)) continue;
        Composants_fabrication b;
        b.code_usine = T(g, r, col::code).trimmed();
        b.version = int32_t(platform::Val(T(g, r, col::version)));
        b.tonnes = Nombre_saisi(T(g, r, col::quantite)).value_or(0);
        b.lot = T(g, r, col::lot);
        b.melange = int32_t(platform::Val(T(g, r, col::melange)));
        b.supplementation = T(g, r, col::supplementation).trimmed();
        b.site = Site_ligne(g, r);
        if (s != 0) {
            b.code_precedent = T(controle, s, col::code).trimmed();
            b.version_precedente = int32_t(platform::Val(T(controle, s, col::version)));
            b.tonnes_precedentes = Nombre_saisi(T(controle, s, col::quantite)).value_or(0);
            b.supplementation_precedente = T(controle, s, col::supplementation).trimmed();
        }
        b.date = foundation::Lit_date_texte(T(g, r, col::date).trimmed())->date();
        if (!Ecrit_composants_fabrication(b))
            platform::MsgBox(QStringLiteral("La formule ") + b.code_usine +
                             QStringLiteral(" n'a pas été trouvée ou a des code MP usine non renseignés !"));
    }

    foundation::Copie_grille_controle(g, controle);
    Maj_date_derniere_recup();
    return true;
}

}  // namespace production
