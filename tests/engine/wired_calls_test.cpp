// SPDX-License-Identifier: GPL-3.0-or-later
// Calls that a template wires to a kind's methods by name, with a text bound to them
// (["compra", "torre_arqueros"]), and the loader's refusals of calls that do not fit the method.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/logic.hpp"
#include "engine/nodes.hpp"
#include "engine/templates.hpp"

using namespace engine;

namespace {

// A shop that records what it was asked for.
class Tienda : public Logic<Tienda, Node> {
public:
    // The names here are the ones a template's calls can use. Whether a method takes a text shows
    // in its signature: compra has a string_view parameter and is listed by text_method_names(),
    // abre has none and is not. The table is a function-local static, built once on the first
    // call.
    static const Methods& methods() {
        static const Methods m{{"compra", &Tienda::compra}, {"abre", &Tienda::abre}};
        return m;
    }
    // Every call leaves one entry, in order, so a test can tell which method ran, with what text
    // and how many times.
    std::vector<std::string> pedidos;
    void compra(std::string_view kind) { pedidos.emplace_back(kind); }
    // A fixed mark, since this call brings no text of its own to record.
    void abre() { pedidos.emplace_back("(abre)"); }
};

// A shop of a finer kind: its own list, over the shop's methods.
class TiendaFina : public Logic<TiendaFina, Tienda> {
public:
    // Only the methods this kind adds; compra and abre still come from Tienda through the Logic
    // base.
    static const Methods& methods() {
        static const Methods m{{"envuelve", &TiendaFina::envuelve}};
        return m;
    }
    // The prefix tells this method from compra in the shared list: "flecha" is recorded as
    // "envuelto flecha".
    void envuelve(std::string_view what) { pedidos.push_back("envuelto " + std::string(what)); }
};

// A folder with one template x.json: a shop of `kind` whose button is wired with `on_press`.
struct ConTienda {
    // The process id keeps test processes running at once out of each other's folder. Two objects
    // in one process would share it, so each must be destroyed before the next is made, as the
    // loops below do.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("atalaya_llamadas_" + std::to_string(::getpid()));
    LogicRegistry registry;
    ConTienda(const std::string& kind, const std::string& on_press) {
        registry.add<Tienda>("tienda", NodeType::Node);
        registry.add<TiendaFina>("tienda_fina", NodeType::Node);
        // The limit goes with the registered name, not the class: "tienda" and "tienda_corta" are
        // both Tienda, and only the second restricts what compra accepts.
        Requirements pocas;  // a shop that sells two things only
        pocas.texts["compra"] = {"casucha", "torre_magia1"};
        registry.add<Tienda>("tienda_corta", NodeType::Node, pocas);
        std::filesystem::create_directories(dir / "scenes");
        // on_press is pasted in as raw JSON, so a plain method name must bring its own quotes, as
        // in R"("abre")". The stream is a temporary: it is closed at the end of this statement,
        // before a library reads the file.
        std::ofstream(dir / "scenes" / "x.json") << "{\"root\": {\"name\": \"x\", \"logic\": \"" << kind
                                                 << "\", \"children\": [{\"name\": \"b\", \"type\": \"button\", \"on_press\": "
                                                 << on_press << "}]}}";
    }
    ~ConTienda() { std::filesystem::remove_all(dir); }
};

}  // namespace

TEST(WiredCalls, TheKindsListSaysWhichMethodsTakeAText) {
    EXPECT_EQ(Tienda::text_method_names(), std::vector<std::string>{"compra"});
    // The kind's own methods come first, then those of its base.
    EXPECT_EQ(TiendaFina::text_method_names(), (std::vector<std::string>{"envuelve", "compra"}));
    EXPECT_EQ(TiendaFina::method_names(), (std::vector<std::string>{"envuelve", "compra", "abre"}));
}

TEST(WiredCalls, APressReachesTheMethodWithTheTextBoundToIt) {
    const struct {
        const char* kind;
        const char* on_press;
        const char* expected;
    } casos[] = {
        {"tienda", R"(["compra", "torre_arqueros"])", "torre_arqueros"},
        {"tienda", R"({"call": "compra", "arg": "casucha"})", "casucha"},
        {"tienda", R"({"node": ".", "call": "compra", "arg": "casucha"})", "casucha"},
        {"tienda", R"("abre")", "(abre)"},
        {"tienda_fina", R"(["envuelve", "flecha"])", "envuelto flecha"},
        {"tienda_fina", R"(["compra", "torre_magia1"])", "torre_magia1"},
        {"tienda_corta", R"(["compra", "torre_magia1"])", "torre_magia1"},
    };
    for (const auto& c : casos) {
        ConTienda t(c.kind, c.on_press);
        TemplateLibrary lib(t.dir, t.registry);
        auto root = lib.instantiate("x");
        // The cast also holds for tienda_fina, whose class derives from Tienda.
        auto* tienda = dynamic_cast<Tienda*>(root.get());
        ASSERT_NE(tienda, nullptr);
        dynamic_cast<Button*>(root->find("b"))->press();
        // Comparing the whole list also catches a press that calls the method twice or calls
        // another one as well.
        EXPECT_EQ(tienda->pedidos, std::vector<std::string>{c.expected}) << c.on_press;
    }
}

TEST(WiredCalls, TheLoaderRefusesACallThatDoesNotFitTheMethod) {
    const struct {
        const char* on_press;
        const char* expected;
    } casos[] = {
        {R"(["abre", "ya"])", "x.json: node 'x/b': field 'on_press' binds 'ya' to 'abre' of kind 'tienda', which takes no argument"},
        {R"({"call": "abre", "arg": "ya"})", "field 'on_press' binds 'ya' to 'abre' of kind 'tienda', which takes no argument"},
        {R"("compra")", "x.json: node 'x/b': field 'on_press' calls 'compra' of kind 'tienda' without the text it takes"},
        {R"({"call": "compra"})", "field 'on_press' calls 'compra' of kind 'tienda' without the text it takes"},
        {R"(["compra", ""])", "field 'on_press' binds an empty text to 'compra'"},
        {R"(["compra", "a", "b"])", "field 'on_press' must be a method name, [method, text]"},
        {R"({"call": "compra", "arg": 3})", "field 'on_press' 'arg' must be a text"},
        {R"({"call": "compra", "args": "a"})", "field 'on_press': unknown key 'args'"},
    };
    for (const auto& c : casos) {
        ConTienda t("tienda", c.on_press);
        TemplateLibrary lib(t.dir, t.registry);
        try {
            // Getting the template is enough to be refused; no node is instantiated and no button
            // pressed.
            lib.get("x");
            // This does not stop the test, so the remaining cases still run.
            ADD_FAILURE() << "loaded: " << c.on_press;
        } catch (const AssetError& e) {
            // The expected text is only a part of the message, so some cases leave out the file
            // and node that others spell out.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(WiredCalls, TheLoaderRefusesATextTheKindDoesNotTake) {
    // The same call is accepted for "tienda" in the press test above; only the list given at
    // registration makes it fail here.
    ConTienda t("tienda_corta", R"(["compra", "torre_arqueros"])");
    TemplateLibrary lib(t.dir, t.registry);
    try {
        lib.get("x");
        ADD_FAILURE() << "loaded a text the kind does not take";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("x.json: node 'x/b': field 'on_press' binds 'torre_arqueros' to 'compra' of kind "
                                             "'tienda_corta', which takes one of: casucha, torre_magia1"),
                  std::string::npos)
            << e.what();
    }
}
