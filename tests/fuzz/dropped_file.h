#pragma once
// What the targets of the production files share: a dropped file's bytes read as the drop folder
// reads a file new to it, through the same functions: its whole lines (Decoupe_lignes_entieres),
// each read by its format's reader; a line told holds its file back with its reason, a line of 0
// tonnes is left out, a negative one is held on its own, the others are added into the lines to
// post (Ajoute_production). Then the properties every input keeps along that road: nothing is read
// from what follows the last line end, each line is read or told once, and each tonne read is
// posted or held exactly once.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "fuzz_support.h"
#include "platform/text/format.h"
#include "production/retrieval/tonnage_lines.h"
#include "production/text_files/production_files.h"

namespace fuzz {

using Lecteur_lignes = std::function<std::vector<production::Ligne_lue>(const QStringList&)>;

struct Depot_lu {
    production::Lignes_entieres entieres;
    std::vector<production::Ligne_lue> lues;
    QStringList problemes;                              // each line told, as the problem list shows it
    std::vector<production::Ligne_tonnage> a_integrer;  // to post
    std::vector<production::Ligne_tonnage> negatives;   // held, each on its own
};

inline int32_t Jour_entier(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

// The formula number the lookup would give: LIM lines carry theirs; for the others a code of digits
// stands for a known formula and any other code for an unknown one, so that both ways of adding
// lines up (by formula, by code when it is unknown) are met.
inline QString Formule_supposee(const production::Ligne_lue& l, bool lim) {
    if (lim) return l.formule;
    const QString code = l.code.trimmed();
    bool chiffres = !code.isEmpty() && code.size() <= 9;
    for (const QChar c : code) chiffres = chiffres && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return chiffres ? QString::number(code.toLongLong()) : QStringLiteral("0");
}

inline Depot_lu Lit_comme_le_depot(const QByteArray& octets, const QString& nom, const Lecteur_lignes& lecteur,
                                   bool lim, bool par_code) {
    Depot_lu d;
    d.entieres = production::Decoupe_lignes_entieres(octets);
    d.lues = lecteur(d.entieres.lignes);
    std::map<std::tuple<QString, QString, int32_t, int32_t>, int32_t> rangs;
    production::Index_productions index;
    for (const production::Ligne_lue& lue : d.lues) {
        if (!lue.probleme.isEmpty()) {
            d.problemes << production::Probleme_ligne(nom, lue);
            continue;
        }
        production::Ligne_de_fichier o;
        o.fichier = nom;
        o.code = lue.code.trimmed();
        o.formule = lue.formule;
        o.version = lue.version;
        o.jour = Jour_entier(lue.date);
        o.rang = rangs[{o.code, o.formule, o.version, o.jour}]++;
        o.tonnes = lue.tonnes;
        o.numero = lue.numero;
        if (o.tonnes == 0) continue;
        production::Ligne_tonnage l;
        l.code_usine = o.code;
        l.formule = Formule_supposee(lue, lim);
        l.version = o.version;
        l.date = lue.date;
        l.tonnes = o.tonnes;
        l.origines = {o};
        if (l.tonnes < 0)
            d.negatives.push_back(l);
        else
            production::Ajoute_production(d.a_integrer, l, par_code, index);
    }
    return d;
}

// `produit_wup`: a WUP file, whose product lines that can be read give no line of their own.
inline void Verifie_depot(const QByteArray& octets, const QString& nom, const Lecteur_lignes& lecteur,
                          const Depot_lu& d, bool par_code, bool produit_wup) {
    // Whole lines: up to the last line end; what follows it is a line still being written.
    const production::Lignes_entieres& e = d.entieres;
    Verifie(e.fin >= 0 && e.fin <= octets.size(), "la fin dans le fichier");
    // A byte-order mark first is no part of a line: without a whole line, the end is just after it.
    const qsizetype marque = octets.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    Verifie(e.fin == marque || (e.fin > 0 && octets.at(e.fin - 1) == '\n'), "la fin d'une ligne entière");
    const QByteArray reste = octets.mid(e.fin);
    Verifie(!reste.contains('\n'), "aucune fin de ligne après la fin");
    bool reste_ecrit = false;
    for (const char c : reste) reste_ecrit = reste_ecrit || (c != ' ' && c != '\t' && c != '\r' && c != '\x1a');
    Verifie(e.reste == reste_ecrit, "une dernière ligne en cours d'écriture dite");
    Verifie(e.lignes.size() == (e.fin == 0 ? 0 : octets.left(e.fin).count('\n')), "une ligne par fin de ligne");
    for (const QString& l : e.lignes) Verifie(!l.contains(QLatin1Char('\n')), "une ligne sans sa fin", l);
    // Nothing is read from the line still being written: the file cut at its last line end reads
    // the same.
    const production::Lignes_entieres coupees = production::Decoupe_lignes_entieres(octets.left(e.fin));
    Verifie(coupees.lignes == e.lignes && coupees.fin == e.fin && !coupees.reste, "rien lu après la fin");
    Verifie(lecteur(coupees.lignes) == d.lues, "rien lu après la fin");

    // Each line not blank is read or told once, in order, as it stands.
    std::vector<const production::Ligne_lue*> par_numero(size_t(e.lignes.size()) + 1, nullptr);
    int32_t precedent = 0;
    for (const production::Ligne_lue& l : d.lues) {
        Verifie(l.numero > precedent && l.numero <= e.lignes.size(), "son numéro", l.texte);
        precedent = l.numero;
        par_numero[size_t(l.numero)] = &l;
        Verifie(l.texte == e.lignes[l.numero - 1] && !l.texte.trimmed().isEmpty(), "la ligne telle qu'elle est",
                l.texte);
        if (!l.probleme.isEmpty()) {
            Verifie(l.tonnes == 0 && l.code.isEmpty() && !l.date.isValid(), "une ligne dite ne donne rien", l.texte);
            continue;
        }
        Verifie(l.date.isValid() && std::isfinite(l.tonnes) && std::fabs(l.tonnes) < 1e13, "un jour et des tonnes",
                l.texte);
        Verifie(l.code.trimmed().size() <= 50 && l.formule.size() <= 20, "son identité tient en base", l.texte);
    }
    for (qsizetype n = 0; n < e.lignes.size(); ++n) {
        const QString& ligne = e.lignes[n];
        if (ligne.trimmed().isEmpty() || (produit_wup && ligne.startsWith(QLatin1Char('F')))) continue;
        Verifie(par_numero[size_t(n + 1)] != nullptr, "chaque ligne lue ou dite", ligne);
    }
    for (const QString& p : d.problemes) {
        Verifie(p.startsWith(QStringLiteral("Fichier ") + nom + QStringLiteral(", ligne ")), "le fichier et la ligne",
                p);
        for (const QChar c : p) Verifie(c.unicode() >= 32, "une seule ligne dans la liste des problèmes", p);
    }

    // Each tonne read is posted or held exactly once: a line to post stands for lines of its key
    // alone and holds their tonnes; two lines to post never share a key; a negative one stands alone.
    std::vector<int> fois(size_t(e.lignes.size()) + 1, 0);
    const auto cle = [&](const production::Ligne_tonnage& l) {
        const bool connue = platform::Val(l.formule) != 0;
        return std::tuple{l.version, l.date, par_code ? QString() : l.formule,
                          par_code || !connue ? l.code_usine : QString()};
    };
    std::map<decltype(cle(production::Ligne_tonnage())), int> cles;
    for (const production::Ligne_tonnage& l : d.a_integrer) {
        Verifie(!l.origines.empty() && ++cles[cle(l)] == 1, "une ligne à intégrer par clé", l.code_usine);
        double somme = 0, grandeur = 0;
        for (const production::Ligne_de_fichier& o : l.origines) {
            Verifie(o.tonnes > 0 && o.numero >= 1 && o.numero <= e.lignes.size(), "une ligne produite", o.code);
            ++fois[size_t(o.numero)];
            Verifie(o.version == l.version && o.jour == Jour_entier(l.date), "la version et le jour de sa ligne",
                    o.code);
            Verifie(!par_code || o.code == l.code_usine, "le code de sa ligne", o.code);
            somme += o.tonnes;
            grandeur += std::fabs(o.tonnes);
        }
        Verifie(std::isfinite(l.tonnes) && std::fabs(l.tonnes - somme) <= 1e-6 + grandeur * 1e-12,
                "les tonnes de ses lignes", l.code_usine + QLatin1Char(' ') + QString::number(l.tonnes, 'g', 17));
    }
    for (const production::Ligne_tonnage& l : d.negatives) {
        Verifie(l.origines.size() == 1 && l.tonnes < 0 && l.tonnes == l.origines[0].tonnes, "une négative seule",
                l.code_usine);
        ++fois[size_t(l.origines[0].numero)];
    }
    for (const production::Ligne_lue& l : d.lues) {
        const int attendu = l.probleme.isEmpty() && l.tonnes != 0 ? 1 : 0;
        Verifie(fois[size_t(l.numero)] == attendu, "chaque ligne produite intégrée ou retenue une fois", l.texte);
    }
}

}  // namespace fuzz
