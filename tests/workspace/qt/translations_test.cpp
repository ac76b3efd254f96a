#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "lab/qt/instrumentsform.h"
#include "materials/qt/materialdesignform.h"
#include "parameters/qt/paramform.h"
#include "platform/qt/translators.h"
#include "setups/qt/setupactions.h"
#include "source/qt/wavegeneratorform.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"
#include "workspace/qt/animationdialog.h"
#include "workspace/qt/workspacewindow.h"

// The windows in the user's language: under a German locale the workspace,
// its menus, dialogs and Instruments speak German, and so do Qt's own
// buttons; the described windows keep their own English words whatever the
// locale; and where no translation is installed (C, English) every text is
// the program's own, as it was before it had translations.
namespace {

// Every text a window shows, by the control that shows it: the window's
// title, each control's caption, title and tooltip, and with the actions
// each menu's title and each action's text and tooltip. Keys name the control by its class, name
// and place among its like, never by a text. As standard strings, which a
// failure prints.
using Texts = std::map<std::string, std::string>;

Texts textsOf(const QWidget* window, bool withActions = true)
{
    Texts texts;
    texts["title"] = window->windowTitle().toStdString();
    std::map<QString, int> seen;
    const auto key = [&seen](const QObject* object) {
        QString name =
            QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') + object->objectName();
        return (name + QLatin1Char('#') + QString::number(seen[name]++)).toStdString();
    };
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!withActions && qobject_cast<const QMenu*>(widget)) continue;
        QStringList shown{widget->windowTitle(), widget->toolTip(), widget->statusTip()};
        if (auto* label = qobject_cast<const QLabel*>(widget)) shown << label->text();
        if (auto* button = qobject_cast<const QAbstractButton*>(widget)) shown << button->text();
        if (auto* group = qobject_cast<const QGroupBox*>(widget)) shown << group->title();
        if (auto* edit = qobject_cast<const QLineEdit*>(widget))
            shown << edit->text() << edit->placeholderText();
        if (auto* spin = qobject_cast<const QSpinBox*>(widget))
            shown << spin->prefix() << spin->suffix() << spin->specialValueText();
        if (auto* menu = qobject_cast<const QMenu*>(widget)) shown << menu->title();
        texts[key(widget)] = shown.join(QLatin1Char('|')).toStdString();
    }
    if (withActions)
        for (const QAction* action : window->findChildren<QAction*>())
            texts[key(action)] = (action->text() + QLatin1Char('|') + action->toolTip()).toStdString();
    return texts;
}

// The entries of the workspace's menu bar and of their menus, a level down
// into the submenus, by the menus' names and the entries' places. The
// examples' entries are the examples' own names.
Texts menuEntries(const WorkspaceWindow& workspace)
{
    Texts entries;
    const std::function<void(const QMenu*)> walk = [&](const QMenu* menu) {
        entries[menu->objectName().toStdString()] = menu->title().toStdString();
        if (menu->objectName() == QStringLiteral("examplesMenu")) return;
        const QList<QAction*> actions = menu->actions();
        for (int i = 0; i < actions.size(); ++i) {
            if (actions[i]->isSeparator()) continue;
            if (const QMenu* sub = actions[i]->menu()) {
                walk(sub);
                continue;
            }
            entries[(menu->objectName() + QLatin1Char('/') + QString::number(i)).toStdString()] =
                actions[i]->text().toStdString();
        }
    };
    for (const QAction* top : workspace.menuBar()->actions())
        if (top->menu()) walk(top->menu());
    return entries;
}

// The translators come first, as main() installs them before it builds a
// window: each window takes its texts as it is built.
struct Language {
    explicit Language(std::optional<QLocale> locale) : installed(locale && translators.install(*locale)) {}
    Translators translators;
    bool installed;
};

// The main window, its described windows and the workspace, built under the
// locale given, or with no translator at all.
class Program {
public:
    explicit Program(std::optional<QLocale> locale)
        : language(std::move(locale)),
          settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
          workspace(std::make_unique<WorkspaceWindow>(program.form, settings))
    {
        program.form.showMaterialDesign();
        program.form.showParamForm();
        program.form.instrumentsCreated();
    }
    ~Program()
    {
        workspace.reset();
        if (auto* w = program.form.instruments()) w->close();
    }

    MainForm& form() { return program.form; }

    // The described windows' texts: their own controls, not the menu the
    // program adds to the main window's field view.
    Texts describedTexts()
    {
        Texts texts;
        const std::pair<const char*, QWidget*> windows[] = {
            {"Tamsevo", &program.form},
            {"Wave Generator", program.form.waveGeneratorForm()},
            {"Materials Design", program.form.materialDesign()},
            {"Problem parameters", program.form.paramForm()}};
        for (const auto& [name, window] : windows) {
            EXPECT_NE(window, nullptr) << name;
            if (!window) continue;
            for (const auto& [key, text] : textsOf(window, false))
                texts[std::string(name) + '/' + key] = text;
        }
        return texts;
    }

    // The workspace's animation dialog and Qt's standard buttons, as the
    // program's message boxes show them.
    Texts dialogTexts()
    {
        AnimationDialog dialog(program.form.model(), program.form.exportDialogs, workspace.get());
        Texts texts = textsOf(&dialog);
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                                 QDialogButtonBox::Discard | QDialogButtonBox::Yes | QDialogButtonBox::No);
        for (const auto& [key, text] : textsOf(&buttons)) texts["buttons/" + key] = text;
        return texts;
    }

    Language language;
    QTemporaryDir folder;
    LabProgram<ScriptedWindowSystem> program;
    QSettings settings;
    std::unique_ptr<WorkspaceWindow> workspace;
};

const QLocale german(QLocale::German, QLocale::Germany);

TEST(Translations, UnderGermanTheWorkspacesMenusAndActionsAreGerman)
{
    Texts english;
    {
        Program untranslated(std::nullopt);
        english = menuEntries(*untranslated.workspace);
    }
    Program program(german);
    ASSERT_TRUE(program.language.installed)
        << "no tamsevo_de.qm beside the test programs (build the translations)";
    const WorkspaceWindow& workspace = *program.workspace;

    QStringList titles;
    for (const QAction* top : workspace.menuBar()->actions()) titles << top->text();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"), QStringLiteral("&Aufbau"),
                           QStringLiteral("&Lauf"), QStringLiteral("An&sicht"), QStringLiteral("&Fenster"),
                           QStringLiteral("&Hilfe")}));

    // A few entries as a German user reads them, from each of the faces
    // that build them: the workspace, the setups' actions, the animation.
    const struct {
        const char* name;
        const QAction* action;
        const char* text;
    } rows[] = {
        {"step", workspace.stepAction, "Schritt"},
        {"quit", workspace.quitAction, "Beenden"},
        {"zoom in", workspace.zoomInAction, "Größer"},
        {"matched ends", workspace.matchedEndsAction, "Angepasste Enden..."},
        {"open setup", program.form().setupActions()->openAction, "Aufbau öffnen..."},
        {"undo", program.form().setupActions()->undoAction, "Rückgängig"},
        {"animation", workspace.findChild<QAction*>(QStringLiteral("exportAnimationAction")),
         "Animation exportieren..."},
    };
    for (const auto& row : rows) {
        ASSERT_NE(row.action, nullptr) << row.name;
        EXPECT_EQ(row.action->text(), QString::fromUtf8(row.text)) << row.name;
    }
    EXPECT_EQ(workspace.windowTitle(), QStringLiteral("Tamsevo-Arbeitsbereich - unbenannt"));

    // Every entry of every menu is German, but for the few words German
    // keeps: the described windows' own names, the gains, Start and Normal.
    const std::set<std::string> kept{
        "Start", "Wave Generator", "Materials Design", "Problem parameters", "x1", "x2", "x5",
        "x10",   "Normal"};
    const Texts entries = menuEntries(workspace);
    ASSERT_EQ(entries.size(), english.size());
    int translated = 0;
    for (const auto& [where, text] : entries) {
        ASSERT_TRUE(english.count(where)) << where;
        if (kept.count(english.at(where))) continue;
        EXPECT_NE(text, english.at(where)) << where << " is still English";
        ++translated;
    }
    EXPECT_GT(translated, 40);
}

TEST(Translations, UnderGermanQtsOwnButtonsAndTheLabsPanelsAreGerman)
{
    Program program(german);
    ASSERT_TRUE(program.language.installed);
    // A standard button of the workspace's own animation dialog: Qt's words,
    // from Qt's translation (qt6-translations-l10n).
    AnimationDialog dialog(program.form().model(), program.form().exportDialogs, program.workspace.get());
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"))
        << "Qt's own translation not loaded";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Discard);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Discard)->text().remove(QLatin1Char('&')),
              QStringLiteral("Verwerfen"));

    // Instruments' panels, in the workspace's docks.
    InstrumentsForm& instruments = program.form().instrumentsCreated();
    EXPECT_EQ(instruments.windowTitle(), QStringLiteral("Instrumente"));
    const auto* measure = program.workspace->findChild<QPushButton*>(QStringLiteral("measureCommand"));
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure->text(), QStringLiteral("Messen"));
    // A refused probe says why in German; a later good one clears the note,
    // which is found by how each refusal begins.
    const auto* note = program.workspace->findChild<QLabel*>(QStringLiteral("probesNote"));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(instruments.addProbe(700));
    EXPECT_FALSE(instruments.addProbe(700));
    EXPECT_EQ(note->text(), QStringLiteral("Zelle 700 wird schon gemessen."));
    ASSERT_TRUE(instruments.addProbe(900));
    EXPECT_TRUE(note->text().isEmpty()) << note->text().toStdString();
}

// Where no translation is installed for the locale, every text of every
// window is what it is with no translator at all.
TEST(Translations, UnderCAndEnglishEveryTextIsTheProgramsOwn)
{
    Texts workspace;
    Texts described;
    Texts dialogs;
    {
        Program untranslated(std::nullopt);
        workspace = textsOf(untranslated.workspace.get());
        described = untranslated.describedTexts();
        dialogs = untranslated.dialogTexts();
    }
    ASSERT_EQ(workspace.at("title"), "Tamsevo workspace - untitled");
    const struct {
        const char* name;
        QLocale locale;
    } rows[] = {{"C", QLocale::c()},
                {"English, United States", QLocale(QLocale::English, QLocale::UnitedStates)},
                {"English, United Kingdom", QLocale(QLocale::English, QLocale::UnitedKingdom)}};
    for (const auto& row : rows) {
        Program program(row.locale);
        EXPECT_FALSE(program.language.installed) << row.name;
        const Texts shown = textsOf(program.workspace.get());
        EXPECT_EQ(shown.size(), workspace.size()) << row.name;
        for (const auto& [key, text] : workspace)
            EXPECT_EQ(shown.count(key) ? shown.at(key) : "(none)", text) << row.name << ": " << key;
        EXPECT_EQ(program.describedTexts(), described) << row.name;
        EXPECT_EQ(program.dialogTexts(), dialogs) << row.name;
    }
}

// The described windows keep their own English words under German: every
// caption, title and tooltip of the main window, the Wave Generator,
// Materials Design and Problem parameters, typos and all. The one text the
// program adds there, the field view's hint at its right-button menu, is
// the program's and is translated.
TEST(Translations, UnderGermanTheDescribedWindowsKeepTheirEnglishCaptions)
{
    Texts english;
    {
        Program untranslated(std::nullopt);
        english = untranslated.describedTexts();
    }
    Program program(german);
    ASSERT_TRUE(program.language.installed);
    const Texts shown = program.describedTexts();
    ASSERT_EQ(shown.size(), english.size());
    int differing = 0;
    for (const auto& [key, text] : english) {
        ASSERT_TRUE(shown.count(key)) << key;
        if (shown.at(key) == text) continue;
        ++differing;
        EXPECT_EQ(key.rfind("Tamsevo/PictureBox fieldMap#", 0), 0u)
            << key << ": " << text << " became " << shown.at(key);
    }
    EXPECT_EQ(differing, 1) << "the field view's hint";
    std::string joined;
    for (const auto& entry : shown) joined += entry.second + '\n';
    for (const char* caption : {"Contineous source", "Wave Generator", "Materials Design", "Form1"})
        EXPECT_NE(joined.find(caption), std::string::npos) << caption;
    EXPECT_EQ(shown.at("Tamsevo/title"), "Tamsevo");
}

} // namespace
