/*
 * Drives Zone_saisie, a line edit that filters what enters it by format, length and greatest
 * value, and Texte_accepte, which judges one text alone. Boxes are set up through their Fixe_
 * methods, fed by simulated keys, pastes, drops, insertions or the program's own calls, then read
 * back with Texte(). The clipboard is shared by the whole process, so a test sets it before it
 * pastes. Tests that depend on the focus need a window that is shown, exposed and active first.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <memory>

#include "common/testsupport.h"
#include "foundation/widgets/text_input.h"

using namespace foundation;

TEST(Zone_saisie, TextesAcceptesSelonLeFormat) {
    struct Cas {
        const char* texte;
        Format_saisie format;
        // Zero means no limit: "123" passes with 0. Otherwise the limit itself is allowed, so 100
        // passes for 100 and 150 does not, and decimals count: 99.9 is refused for 99.5.
        double max;
        bool accepte;
    } cas[] = {
        {"abc", Format_saisie::Libre, 0, true},       {"123", Format_saisie::Entier, 0, true},
        {"12a", Format_saisie::Entier, 0, false},     {"-1", Format_saisie::Entier, 0, false},
        {"150", Format_saisie::Entier, 100, false},   {"100", Format_saisie::Entier, 100, true},
        {"-12.5", Format_saisie::Decimal, 0, true},   {"1.2.3", Format_saisie::Decimal, 0, false},
        {"1-2", Format_saisie::Decimal, 0, false},    {"99.9", Format_saisie::Decimal, 99.5, false},
        {"12/03/2024", Format_saisie::Date, 0, true}, {"12/03/20/24", Format_saisie::Date, 0, false},
        {"12-03", Format_saisie::Date, 0, false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Texte_accepte(QString::fromLatin1(c.texte), c.format, c.max), c.accepte) << c.texte;
}

TEST(Zone_saisie, FrappeFiltreeEtLongueurMax) {
    Zone_saisie z(nullptr, QStringLiteral("TXT_nom"));
    EXPECT_EQ(z.objectName(), QStringLiteral("TXT_nom"));
    z.Fixe_longueur_max(5);
    z.Fixe_format(Format_saisie::Entier);
    z.Fixe_valeur_max(500);
    // Keys are judged one at a time: the x is dropped alone and the 9 after it still enters,
    // giving 49.
    QTest::keyClicks(&z, QStringLiteral("4x9"));
    EXPECT_EQ(z.Texte(), QStringLiteral("49"));
    QTest::keyClicks(&z, QStringLiteral("9"));  // 499 is fine
    EXPECT_EQ(z.Texte(), QStringLiteral("499"));
    QTest::keyClicks(&z, QStringLiteral("0"));  // 4990 is more than 500
    EXPECT_EQ(z.Texte(), QStringLiteral("499"));
    QTest::keyClick(&z, Qt::Key_Backspace);
    EXPECT_EQ(z.Texte(), QStringLiteral("49"));

    Zone_saisie d;
    d.Fixe_format(Format_saisie::Decimal);
    // The text grows as "-", "-1", "-1.", "-1.5", "-1.52", so unfinished numbers such as "-" and
    // "-1." have to be accepted on the way.
    QTest::keyClicks(&d, QStringLiteral("-1,5.2"));  // a comma types the point; a second point is refused
    EXPECT_EQ(d.Texte(), QStringLiteral("-1.52"));

    Zone_saisie t;
    t.Fixe_longueur_max(3);
    QTest::keyClicks(&t, QStringLiteral("abcd"));
    EXPECT_EQ(t.Texte(), QStringLiteral("abc"));
    t.Fixe_texte(QStringLiteral("abcdef"));  // the program may set more; the user cannot type more
    // With the cursor at the end and nothing selected, the g could only lengthen a text already
    // over the limit of 3.
    t.setCursorPosition(6);
    QTest::keyClicks(&t, QStringLiteral("g"));
    EXPECT_EQ(t.Texte(), QStringLiteral("abcdef"));

    // Pasting goes through the same filters.
    Zone_saisie p;
    p.Fixe_format(Format_saisie::Entier);
    QGuiApplication::clipboard()->setText(QStringLiteral("12ab"));
    QTest::keyClick(&p, Qt::Key_V, Qt::ControlModifier);
    // A paste is taken or refused whole: "12ab" does not leave its valid "12" behind.
    EXPECT_EQ(p.Texte(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("1234"));
    QTest::keyClick(&p, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(p.Texte(), QStringLiteral("1234"));
}

TEST(Zone_saisie, ToucheRefuseeOuChangeeEtEvenements) {
    Zone_saisie z;
    z.Fixe_indice(2);
    QList<int> codes;
    // The code comes by reference, so what the handler writes decides what is typed: 97 ('a') less
    // 32 gives 65 ('A'), and 0 refuses the key. It is noted before being changed, hence the lower
    // case letters expected in codes.
    QObject::connect(&z, &Zone_saisie::Touche_pressee, &z, [&](int& code) {
        codes << code;
        // Letters become capitals; digits and blanks are refused.
        if (code >= 'a' && code <= 'z')
            code -= 32;
        else if ((code >= '0' && code <= '9') || code == ' ')
            code = 0;
    });
    QSignalSpy changes(&z, &Zone_saisie::Change);
    QTest::keyClicks(&z, QStringLiteral("a1 b."));
    EXPECT_EQ(z.Texte(), QStringLiteral("AB."));
    EXPECT_EQ(codes, (QList<int>{'a', '1', ' ', 'b', '.'}));
    // One signal for each character that entered (A, B and the point); the refused 1 and blank
    // raise none.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(z.Indice(), 2);

    z.Fixe_texte(QStringLiteral("xyz"));  // the program's change is a change too
    EXPECT_EQ(changes.count(), 4);

    QTest::keyClick(&z, Qt::Key_Return);
    // Return types no text but still goes through the handler, as code 13.
    EXPECT_EQ(codes.last(), 13);
    EXPECT_FALSE(z.Tape('7'));
}

TEST(Zone_saisie, MotDePasseEtPerteDuFocus) {
    QWidget fenetre;
    auto* z = new Zone_saisie(&fenetre, QStringLiteral("TXT_motpasse"));
    auto* autre = new Zone_saisie(&fenetre, QStringLiteral("TXT_autre"));
    autre->move(0, 40);
    z->Fixe_caractere_mot_de_passe(QLatin1Char('*'));
    EXPECT_EQ(z->echoMode(), QLineEdit::Password);
    // The mask character is asked of the style, with the box as argument, because that is where a
    // line edit gets it when painting.
    EXPECT_EQ(z->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, z), int('*'));
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre, testsupport::garde_ms));
    // An exposed window is not necessarily the active one, and setFocus gives the keyboard focus
    // only within an active window.
    QApplication::setActiveWindow(&fenetre);
    QSignalSpy perdu(z, &Zone_saisie::Focus_perdu);
    z->setFocus();
    QTest::keyClicks(z, QStringLiteral("secret"));
    EXPECT_EQ(z->Texte(), QStringLiteral("secret"));
    autre->setFocus();
    EXPECT_EQ(perdu.count(), 1);
}

// A full box that selects its text on entry takes a value typed over it, whether the focus came by
// a click or by Tab; without the option a full box refuses the keys.
TEST(Zone_saisie, SelectionALEntreeUnTexteTapeRemplaceCeluiDeLaBoite) {
    QWidget fenetre;
    // Created just before date, since Tab follows the order of creation by default; the Tab case
    // below relies on it.
    auto* avant = new Zone_saisie(&fenetre, QStringLiteral("TXT_avant"));
    auto* date = new Zone_saisie(&fenetre, QStringLiteral("TXT_date"));
    auto* simple = new Zone_saisie(&fenetre, QStringLiteral("TXT_simple"));
    date->move(0, 40);
    simple->move(0, 80);
    for (Zone_saisie* z : {date, simple}) {
        z->Fixe_format(Format_saisie::Date);
        // "01/12/2026" is exactly 10 characters, so both boxes are full before any key is typed.
        z->Fixe_longueur_max(10);
    }
    date->Fixe_selection_a_l_entree(true);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre, testsupport::garde_ms));
    QApplication::setActiveWindow(&fenetre);

    // Fills the box, brings the focus in through entre, then types a whole date. If the old text
    // is selected, the first 0 replaces it and leaves room for the nine other characters.
    const auto tape = [](Zone_saisie* z, auto entre) {
        z->setText(QStringLiteral("01/12/2026"));
        entre();
        EXPECT_TRUE(z->hasFocus());
        QTest::keyClicks(z, QStringLiteral("02/12/2026"));
        return z->Texte();
    };
    const auto clic = [](Zone_saisie* z) {
        return [z] { QTest::mouseClick(z, Qt::LeftButton, {}, QPoint(z->width() / 2, z->height() / 2)); };
    };
    EXPECT_EQ(tape(date, clic(date)), QStringLiteral("02/12/2026"));
    EXPECT_EQ(tape(date,
                   [&] {
                       // The click case left the focus in date; it must leave first, or Tab would
                       // not be an entry into the box.
                       avant->setFocus();
                       QTest::keyClick(avant, Qt::Key_Tab);
                   }),
              QStringLiteral("02/12/2026"));
    // Nothing is selected here, so each key would make an eleventh character and is refused.
    EXPECT_EQ(tape(simple, clic(simple)), QStringLiteral("01/12/2026"));
}

// Text that arrives otherwise than by a typed key (the context menu's paste, Shift+Insert, a
// drop, an insertion, a deletion) goes through the same filters: a refused change leaves the
// text as it was.
TEST(Zone_saisie, TexteColleDeposeOuEffaceFiltreCommeLaFrappe) {
    enum class Voie { Menu, Maj_inser, Depot, Insertion };
    struct Cas {
        Voie voie;
        const char* arrivee;
        const char* attendu;
    } cas[] = {
        {Voie::Menu, "3a", "12"},      {Voie::Menu, "34", "1234"},      {Voie::Menu, "345", "12"},
        {Voie::Maj_inser, "3a", "12"}, {Voie::Maj_inser, "34", "1234"}, {Voie::Maj_inser, "99", "12"},
        {Voie::Depot, "x", "12"},      {Voie::Depot, "3", "312"},       {Voie::Insertion, "-3", "12"},
        {Voie::Insertion, "3", "123"},
    };
    for (const Cas& c : cas) {
        Zone_saisie z;
        z.Fixe_format(Format_saisie::Entier);
        z.Fixe_longueur_max(4);
        // From "12", adding 34 gives 1234, which fits; 345 gives five characters, over the length;
        // 99 gives 1299, short enough but over the value.
        z.Fixe_valeur_max(1250);  // 1299 is too much
        z.Fixe_texte(QStringLiteral("12"));
        const QString arrivee = QString::fromLatin1(c.arrivee);
        switch (c.voie) {
            case Voie::Menu: {
                QGuiApplication::clipboard()->setText(arrivee);
                // The caller owns the menu Qt creates here, so the unique_ptr deletes it.
                std::unique_ptr<QMenu> menu(z.createStandardContextMenu());
                QAction* coller = nullptr;
                for (QAction* a : menu->actions())
                    if (a->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) coller = a;
                ASSERT_TRUE(coller);
                coller->trigger();
                break;
            }
            case Voie::Maj_inser:
                QGuiApplication::clipboard()->setText(arrivee);
                QTest::keyClick(&z, Qt::Key_Insert, Qt::ShiftModifier);
                break;
            case Voie::Depot: {
                QMimeData donnees;
                donnees.setText(arrivee);
                // Dropped at the left edge, the text goes before the 12: "3" gives 312. The event
                // does not own donnees, which must outlive it.
                QDropEvent depot(QPointF(0, z.height() / 2), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
                // Given to the box as the drag manager gives it, over the box that accepted the drag.
                static_cast<QObject&>(z).event(&depot);
                break;
            }
            case Voie::Insertion: z.insert(arrivee); break;
        }
        EXPECT_EQ(z.Texte(), QString::fromLatin1(c.attendu)) << int(c.voie) << " " << c.arrivee;
    }

    // A deletion that would break the format is refused too.
    Zone_saisie d;
    d.Fixe_format(Format_saisie::Decimal);
    d.Fixe_valeur_max(100);
    d.Fixe_texte(QStringLiteral("10.5"));
    d.setCursorPosition(3);
    QTest::keyClick(&d, Qt::Key_Backspace);  // 105 is more than 100
    EXPECT_EQ(d.Texte(), QStringLiteral("10.5"));
    // The refused Backspace must also have left the cursor after the point, for Delete to remove
    // the 5. "10." is kept, as an unfinished number.
    QTest::keyClick(&d, Qt::Key_Delete);
    EXPECT_EQ(d.Texte(), QStringLiteral("10."));

    // The program's longer text stays whole; the user may shorten it, not lengthen it.
    Zone_saisie t;
    t.Fixe_longueur_max(3);
    t.Fixe_texte(QStringLiteral("abcdef"));
    QGuiApplication::clipboard()->setText(QStringLiteral("g"));
    t.paste();
    EXPECT_EQ(t.Texte(), QStringLiteral("abcdef"));
    // Five characters still exceed the limit of 3, but the change shortens the text, so it passes.
    QTest::keyClick(&t, Qt::Key_Backspace);
    EXPECT_EQ(t.Texte(), QStringLiteral("abcde"));
    t.paste();
    EXPECT_EQ(t.Texte(), QStringLiteral("abcde"));
    // With everything selected, the paste replaces five characters by one, which is within the
    // limit.
    t.selectAll();
    t.paste();
    EXPECT_EQ(t.Texte(), QStringLiteral("g"));
}
