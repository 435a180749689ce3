/*
 * Supplies the driver tests with sample formulas, a written RJE file and a known clock and site. A
 * test passes records to Rje, which writes them in order to one file and returns its path for the
 * driver to read; Lignes_crlf then splits the driver's output for comparison. The clock and
 * factories::usine are global state that SetUp sets again before each test, so a test may switch
 * the site code and the next one still starts at 35. SetUp must run before Rje, which builds its
 * path from dossier.
 */
#include "formats/drivers/formats_fixture.h"

#include <QFile>

#include "factories/record/factory_record.h"
#include "formula/rje/rje_file.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"

namespace testformats {

using formula::Type_formule;

Type_formule Exemple() {
    Type_formule f;
    f.numero = 1234;
    f.version_interne = 11;
    f.indice_version = 7;
    f.nom = QStringLiteral("ALIMENT VEAU 2");
    f.systeme = QStringLiteral("35");
    f.code_gestion = QStringLiteral("G1234");
    f.code_usine = QStringLiteral("U12");
    f.date_validation = QDateTime(QDate(2026, 1, 10), QTime(0, 0));
    f.taille_batch = 2000;
    f.total = 100;
    formula::Type_ligne_mp a;
    a.numero_mp = 101;
    a.numero_mp_ligne = 101;
    a.nom_mp = QStringLiteral("BLE TENDRE");
    a.code_gestion_mp = QStringLiteral("G101");
    a.code_usine_mp = QStringLiteral("V120");
    a.pourcentage = 60.5;
    // Batch quantities follow the percentage: 60.5 % of 2000 is 1210, and 39.5 % is 790.
    a.quantite_batch = 1210;
    formula::Type_ligne_mp b;
    b.numero_mp = 202;
    b.numero_mp_ligne = 202;
    b.nom_mp = QStringLiteral("SOJA 48");
    b.code_gestion_mp = QStringLiteral("G202");
    b.code_usine_mp = QStringLiteral("M0450");
    b.pourcentage = 39.5;
    b.quantite_batch = 790;
    formula::Ajoute_ligne(f, a);
    formula::Ajoute_ligne(f, b);
    formula::Ajoute_nutriment(f, {13, QStringLiteral("PROT"), 16.5});
    formula::Ajoute_nutriment(f, {20, QStringLiteral("ENERGIE"), 2250});
    formula::Ajoute_nutriment(f, {31, QStringLiteral("LYS"), 0});
    return f;
}

Type_formule Doublons() {
    Type_formule f;
    f.numero = 555;
    f.indice_version = 2;
    f.nom = QStringLiteral("TRUIE, GESTANTE");
    f.code_gestion = QStringLiteral("D555");
    f.code_usine = QStringLiteral("U555");
    f.date_validation = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    f.taille_batch = 1000;
    f.total = 100;
    // Equal codes are kept apart on purpose of order: U1, none, U1, none. A driver that merges
    // them must match lines that are not neighbours, giving 10 + 20 = 30 and 30 + 40 = 70.
    const struct {
        int numero;
        const char* code;
        double pct;
    } lignes[] = {{1, "U1", 10}, {2, "", 30}, {3, "U1", 20}, {4, "", 40}};
    for (const auto& l : lignes) {
        formula::Type_ligne_mp m;
        m.numero_mp = m.numero_mp_ligne = l.numero;
        m.nom_mp = QStringLiteral("MP %1").arg(l.numero);
        m.code_gestion_mp = QStringLiteral("G%1").arg(l.numero);
        m.code_usine_mp = QString::fromLatin1(l.code);
        m.pourcentage = l.pct;
        m.quantite_batch = l.pct * 10;
        formula::Ajoute_ligne(f, m);
    }
    return f;
}

Type_formule Lignes(int n, int numero, const QString& code_gestion) {
    Type_formule f;
    f.numero = numero;
    f.indice_version = 1;
    f.nom = QStringLiteral("FORMULE %1 LIGNES").arg(n);
    f.code_gestion = code_gestion;
    f.code_usine = QStringLiteral("F%1").arg(n);
    f.date_validation = QDateTime(QDate(2026, 2, 1), QTime(0, 0));
    f.taille_batch = 4000;
    f.total = 100;
    for (int i = 1; i <= n; ++i) {
        formula::Type_ligne_mp m;
        m.numero_mp = m.numero_mp_ligne = 1000 + i;
        m.nom_mp = QStringLiteral("MATIERE %1").arg(i);
        m.code_usine_mp = QStringLiteral("C%1").arg(i);
        m.code_gestion_mp = QStringLiteral("G%1").arg(i);
        m.pourcentage = 100.0 / n;
        // 40 is one percent of the 4000 batch: with n = 100 each line has 1 % and 40. With n = 0
        // the loop does not run, so nothing is divided by zero.
        m.quantite_batch = 40.0 * m.pourcentage;
        formula::Ajoute_ligne(f, m);
    }
    return f;
}

QStringList Lignes_crlf(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString texte = platform::Decode_windows(f.readAll());
    QStringList l = texte.split(QStringLiteral("\r\n"));
    // Text ending in CR LF splits into one extra empty piece, dropped here. Just one is removed,
    // so a blank line written at the end of a file still shows up in the count.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

void Formats::SetUp() {
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)));
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("35");
    factories::usine.NOM_USINE = QStringLiteral("MOULIN NORD");
    factories::usine.TYPE_ORIGINE = QStringLiteral("FICHIER");
    factories::usine.NB_CAR_WUP = 6;
    dossier = testsupport::Dossier_test();
}

void Formats::TearDown() { platform::Fixe_horloge(std::nullopt); }

QString Formats::Rje(const std::vector<Type_formule>& formules, const QString& nom) {
    const QString chemin = dossier + nom;
    // False for the first formula starts the file, true for the later ones adds to it. An empty
    // list writes nothing and still returns the path.
    bool ajout = false;
    for (Type_formule f : formules) {
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        EXPECT_TRUE(formula::Ecrit_formule_rje(f, chemin, ajout));
        ajout = true;
    }
    return chemin;
}

}  // namespace testformats
