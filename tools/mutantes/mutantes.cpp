// SPDX-License-Identifier: GPL-3.0-or-later
// The asset-mutation fuzzer: copies of the real assets, each spoilt by one seeded corruption of
// a template, picture or sound, are played by the game headless (a short battle with a build,
// a recruit and a screenshot, so that loading, instantiating and drawing all see the spoilt
// file). Every run must end with exit code 0 (the corruption did no harm) or 2 (refused, naming
// the file): never a signal, a sanitizer report, a hang or an "unexpected failure".
//
//   atalaya_mutantes --game build/atalaya --assets assets [--count 200] [--seed 1] [--jobs N] [--keep DIR]

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Rng = std::mt19937_64;

namespace {

std::string lee(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void escribe(const fs::path& p, const std::string& s) {
    fs::remove(p);  // it may be a hard link to the original
    std::ofstream(p, std::ios::binary) << s;
}

long long entre(Rng& r, long long a, long long b) { return std::uniform_int_distribution<long long>(a, b)(r); }

template <class T>
const T& uno(Rng& r, const std::vector<T>& v) {
    return v[static_cast<std::size_t>(entre(r, 0, static_cast<long long>(v.size()) - 1))];
}

// The files of a copy, by kind.
struct Copia {
    fs::path dir;
    std::vector<fs::path> escenas, svgs, wavs, todos;
};

Copia copia(const fs::path& assets, const fs::path& dir) {
    Copia c{dir, {}, {}, {}, {}};
    for (const auto& e : fs::recursive_directory_iterator(assets)) {
        const fs::path rel = fs::relative(e.path(), assets), to = dir / rel;
        if (e.is_directory()) {
            fs::create_directories(to);
            continue;
        }
        std::error_code ec;
        fs::create_hard_link(e.path(), to, ec);
        if (ec) fs::copy_file(e.path(), to);
        c.todos.push_back(to);
        const auto ext = e.path().extension();
        if (ext == ".json") c.escenas.push_back(to);
        if (ext == ".svg") c.svgs.push_back(to);
        if (ext == ".wav") c.wavs.push_back(to);
    }
    for (auto* v : {&c.escenas, &c.svgs, &c.wavs, &c.todos}) std::sort(v->begin(), v->end());
    return c;
}

// Every object in a JSON document, so that one can be picked at random.
void objetos(nlohmann::json& j, std::vector<nlohmann::json*>& out) {
    if (j.is_object()) out.push_back(&j);
    if (j.is_object() || j.is_array()) {
        for (auto& v : j) objetos(v, out);
    }
}

// The template nodes of a scene: the objects that carry a "name".
std::vector<nlohmann::json*> nodos(nlohmann::json& j) {
    std::vector<nlohmann::json*> todos, r;
    objetos(j, todos);
    for (auto* o : todos) {
        if (o->contains("name")) r.push_back(o);
    }
    return r;
}

// One key of one object of the document, both at random; no object for an empty one.
std::pair<nlohmann::json*, nlohmann::json::iterator> clave(nlohmann::json& j, Rng& r) {
    std::vector<nlohmann::json*> os;
    objetos(j, os);
    nlohmann::json* o = uno(r, os);
    if (o->empty()) return {nullptr, {}};
    auto it = o->begin();
    std::advance(it, entre(r, 0, static_cast<long long>(o->size()) - 1));
    return {o, it};
}

const std::vector<std::string> kNumeros{"1e400", "-1e400", "1e308", "-1", "0", "1e9", "-1e9", "0.5", "-0", "123456789012"};

// One kind of corruption: its name, and what it does to a copy. Returns a line saying what.
struct Mutacion {
    const char* nombre;
    std::function<std::string(Copia&, Rng&)> haz;
};

std::string en_json(Copia& c, Rng& r, const std::function<std::string(nlohmann::json&, Rng&)>& f) {
    const fs::path p = uno(r, c.escenas);
    auto j = nlohmann::json::parse(lee(p), nullptr, false);
    if (j.is_discarded()) return "unparsable already: " + p.string();
    const std::string que = f(j, r);
    escribe(p, j.dump(1));
    return p.filename().string() + ": " + que;
}

const std::vector<Mutacion>& mutaciones() {
    static const std::vector<Mutacion> m{
        {"json_truncate", [](Copia& c, Rng& r) {
             const fs::path p = uno(r, c.escenas);
             std::string s = lee(p);
             s.resize(static_cast<std::size_t>(entre(r, 0, static_cast<long long>(s.size()) - 1)));
             escribe(p, s);
             return p.filename().string() + " cut at " + std::to_string(s.size());
         }},
        {"json_number", [](Copia& c, Rng& r) {
             // A number of the text replaced by an extreme one, overflow included.
             const fs::path p = uno(r, c.escenas);
             std::string s = lee(p);
             static const std::regex numero(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");
             std::vector<std::pair<std::size_t, std::size_t>> donde;
             for (auto it = std::sregex_iterator(s.begin(), s.end(), numero); it != std::sregex_iterator(); ++it) {
                 donde.emplace_back(static_cast<std::size_t>(it->position()), static_cast<std::size_t>(it->length()));
             }
             if (donde.empty()) return p.filename().string() + ": no number";
             const auto [at, n] = uno(r, donde);
             const std::string por = uno(r, kNumeros);
             s.replace(at, n, por);
             escribe(p, s);
             return p.filename().string() + ": a number at " + std::to_string(at) + " is " + por;
         }},
        {"json_type", [](Copia& c, Rng& r) {
             return en_json(c, r, [](nlohmann::json& j, Rng& r) {
                 auto [o, it] = clave(j, r);
                 if (!o) return std::string("empty object");
                 static const std::vector<nlohmann::json> otros{nlohmann::json::object(), nlohmann::json::array(), "x", 3, true, nullptr, -7.5};
                 *it = uno(r, otros);
                 return "key '" + it.key() + "' is now " + it->dump();
             });
         }},
        {"json_drop_key", [](Copia& c, Rng& r) {
             return en_json(c, r, [](nlohmann::json& j, Rng& r) {
                 auto [o, it] = clave(j, r);
                 if (!o) return std::string("empty object");
                 const std::string k = it.key();
                 o->erase(it);
                 return "key '" + k + "' dropped";
             });
         }},
        {"json_rename_node", [](Copia& c, Rng& r) {
             return en_json(c, r, [](nlohmann::json& j, Rng& r) {
                 auto ns = nodos(j);
                 if (ns.empty()) return std::string("no node");
                 auto& n = *uno(r, ns);
                 const std::string antes = n["name"].is_string() ? n["name"].get<std::string>() : "?";
                 n["name"] = antes + "_otro";
                 return "node '" + antes + "' renamed";
             });
         }},
        {"json_unknown_key", [](Copia& c, Rng& r) {
             return en_json(c, r, [](nlohmann::json& j, Rng& r) {
                 std::vector<nlohmann::json*> os;
                 objetos(j, os);
                 (*uno(r, os))["clave_rara"] = 1;
                 return std::string("an unknown key added");
             });
         }},
        {"json_property", [](Copia& c, Rng& r) {
             // A node's placement or look pushed out of any sensible range.
             return en_json(c, r, [](nlohmann::json& j, Rng& r) {
                 auto ns = nodos(j);
                 if (ns.empty()) return std::string("no node");
                 auto& n = *uno(r, ns);
                 static const std::vector<std::string> claves{"scale", "opacity", "rotation", "z", "radius", "raster", "size"};
                 static const std::vector<double> valores{0, -1, 5, 95, 100, 1e6, -1e6, 1e300};
                 const std::string k = uno(r, claves);
                 const double v = uno(r, valores);
                 if (k == "size") n[k] = {v, v};
                 else n[k] = v;
                 return "node " + n["name"].dump() + ": " + k + " = " + std::to_string(v);
             });
         }},
        {"json_picture_path", [](Copia& c, Rng& r) {
             return en_json(c, r, [](nlohmann::json& j, Rng& r) {
                 auto ns = nodos(j);
                 std::vector<nlohmann::json*> con;
                 for (auto* n : ns) {
                     if (n->contains("picture")) con.push_back(n);
                 }
                 if (con.empty()) return std::string("no picture");
                 static const std::vector<std::string> rutas{"/dev/zero", "../../../../etc/passwd", "/etc/hostname", "no/hay.svg",
                                                             "../scenes/principal.json", ""};
                 auto& n = *uno(r, con);
                 n["picture"] = uno(r, rutas);
                 return "picture " + n["picture"].dump();
             });
         }},
        {"json_deep", [](Copia& c, Rng& r) {
             return en_json(c, r, [](nlohmann::json& j, Rng& r) {
                 auto ns = nodos(j);
                 if (ns.empty()) return std::string("no node");
                 auto& n = *uno(r, ns);
                 nlohmann::json hoja = {{"name", "hondo"}};
                 const long long niveles = entre(r, 60, 200);
                 for (long long i = 0; i < niveles; ++i) hoja = {{"name", "hondo" + std::to_string(i)}, {"children", {hoja}}};
                 n["children"].push_back(hoja);
                 return std::to_string(niveles) + " levels under " + n["name"].dump();
             });
         }},
        {"svg_truncate", [](Copia& c, Rng& r) {
             const fs::path p = uno(r, c.svgs);
             std::string s = lee(p);
             s.resize(static_cast<std::size_t>(entre(r, 0, static_cast<long long>(s.size()) - 1)));
             escribe(p, s);
             return p.filename().string() + " cut";
         }},
        {"svg_size", [](Copia& c, Rng& r) {
             const fs::path p = uno(r, c.svgs);
             std::string s = lee(p);
             static const std::vector<std::string> tamanos{"0", "-5", "100000", "1e30", "nan"};
             const std::string t = uno(r, tamanos);
             s = std::regex_replace(s, std::regex(R"((width|height)="[^"]*")"), "$1=\"" + t + "\"");
             escribe(p, s);
             return p.filename().string() + " of size " + t;
         }},
        {"wav_truncate", [](Copia& c, Rng& r) {
             const fs::path p = uno(r, c.wavs);
             std::string s = lee(p);
             s.resize(static_cast<std::size_t>(entre(r, 0, std::min<long long>(64, static_cast<long long>(s.size()) - 1))));
             escribe(p, s);
             return p.filename().string() + " cut to " + std::to_string(s.size());
         }},
        {"wav_header", [](Copia& c, Rng& r) {
             // The format chunk's rate, channels or bits per sample made nonsense.
             const fs::path p = uno(r, c.wavs);
             std::string s = lee(p);
             if (s.size() < 44) return p.filename().string() + ": short";
             static const std::vector<std::pair<std::size_t, std::size_t>> campos{{22, 2}, {24, 4}, {28, 4}, {32, 2}, {34, 2}, {40, 4}};
             const auto [at, n] = uno(r, campos);
             const unsigned long long v = entre(r, 0, 1) ? 0 : 0xffffffffull;
             for (std::size_t k = 0; k < n; ++k) s[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
             escribe(p, s);
             return p.filename().string() + ": header field at " + std::to_string(at) + " = " + std::to_string(v);
         }},
        {"garbage", [](Copia& c, Rng& r) {
             const fs::path p = uno(r, c.todos);
             std::string s(static_cast<std::size_t>(entre(r, 0, 4096)), '\0');
             for (char& ch : s) ch = static_cast<char>(entre(r, 0, 255));
             escribe(p, s);
             return p.filename().string() + " is noise";
         }},
        {"byte_flip", [](Copia& c, Rng& r) {
             const fs::path p = uno(r, c.todos);
             std::string s = lee(p);
             if (s.empty()) return p.filename().string() + ": empty";
             for (long long k = entre(r, 1, 8); k > 0; --k) {
                 s[static_cast<std::size_t>(entre(r, 0, static_cast<long long>(s.size()) - 1))] ^= static_cast<char>(1 << entre(r, 0, 7));
             }
             escribe(p, s);
             return p.filename().string() + " with flipped bits";
         }},
        {"delete_file", [](Copia& c, Rng& r) {
             const fs::path p = uno(r, c.todos);
             fs::remove(p);
             return p.filename().string() + " deleted";
         }},
        {"symlink", [](Copia& c, Rng& r) {
             // A file made a link: to itself (a loop), or to somewhere outside the assets.
             const fs::path p = uno(r, c.todos);
             fs::remove(p);
             const bool bucle = entre(r, 0, 1);
             fs::create_symlink(bucle ? p : fs::path("/dev/zero"), p);
             return p.filename().string() + (bucle ? " links to itself" : " links to /dev/zero");
         }},
        {"folder", [](Copia& c, Rng& r) {
             const fs::path p = uno(r, c.todos);
             fs::remove(p);
             fs::create_directories(p);
             return p.filename().string() + " is a folder";
         }},
    };
    return m;
}

struct Resultado {
    int code = -1;      // exit code, or -1 for a signal
    int signal = 0;
    std::string err;
};

// The resident memory of a process, in KiB, or 0 once it is gone.
long long residente(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string l; std::getline(f, l);) {
        if (l.rfind("VmRSS:", 0) == 0) return std::stoll(l.substr(6));
    }
    return 0;
}

constexpr int kSegundos = 60;             // a run taking longer hangs
constexpr long long kMemoria = 1536 * 1024;  // KiB: a run holding more reads without bound

// Plays the copy headless, watched: killed when it takes too long or too much memory. The game
// is started by posix_spawn, with its arguments, environment and files made here: the runs go
// from several threads at once, and a forked child that allocated before its exec (setenv,
// freopen) could find the allocator locked by a thread that no longer exists in it, and hang.
Resultado juega(const fs::path& game, const fs::path& dir, const fs::path& guion) {
    const fs::path err = dir.string() + ".err", png = dir.string() + ".png";
    const std::string shot = "80:" + png.string();
    std::vector<std::string> args = {game.string(), "--headless", "--frames", "90", "--scene", "principal",
                                     "--script", guion.string(), "--screenshot", shot};
    std::vector<std::string> env = {"ATALAYA_ASSETS=" + dir.string(), "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (!v.starts_with("ATALAYA_ASSETS=") && !v.starts_with("SDL_AUDIODRIVER=")) env.emplace_back(v);
    }
    auto punteros = [](std::vector<std::string>& v) {
        std::vector<char*> p;
        for (auto& x : v) p.push_back(x.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = punteros(args), envp = punteros(env);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int fallo = posix_spawn(&pid, game.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (fallo != 0) {
        Resultado r;
        r.code = 127;
        r.err = game.string() + ": cannot start: " + std::strerror(fallo) + "\n";
        return r;
    }
    Resultado r;
    int st = 0;
    std::string muerte;
    for (int ms = 0;; ms += 20) {
        if (waitpid(pid, &st, WNOHANG) == pid) break;
        if (muerte.empty() && (ms > kSegundos * 1000 || residente(pid) > kMemoria)) {
            muerte = ms > kSegundos * 1000 ? "hung" : "grew past 1.5 GiB";
            kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.err = lee(err);
    fs::remove(err);
    fs::remove(png);
    if (!muerte.empty()) {
        r.signal = SIGKILL;
        r.err = muerte + "\n" + r.err;
    } else if (WIFEXITED(st)) {
        r.code = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        r.signal = WTERMSIG(st);
    }
    return r;
}

// A run passes when the game took the corruption calmly or refused it by name.
std::string falla(const Resultado& r) {
    if (r.signal) return "killed by signal " + std::to_string(r.signal);
    for (const char* m : {"AddressSanitizer", "runtime error:", "LeakSanitizer", "UndefinedBehaviorSanitizer"}) {
        if (r.err.find(m) != std::string::npos) return std::string("sanitizer report: ") + m;
    }
    if (r.code == 0 || r.code == 2) {
        if (r.err.find("unexpected failure") != std::string::npos) return "an unexpected failure";
        return "";
    }
    return "exit code " + std::to_string(r.code);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path game, assets, keep;
    long long count = 200, seed = 1;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "atalaya_mutantes: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--game") game = valor();
        else if (a == "--assets") assets = valor();
        else if (a == "--count") count = std::stoll(valor());
        else if (a == "--seed") seed = std::stoll(valor());
        else if (a == "--jobs") jobs = static_cast<unsigned>(std::max(1LL, std::stoll(valor())));
        else if (a == "--keep") keep = valor();
        else {
            std::cerr << "usage: atalaya_mutantes --game BIN --assets DIR [--count N] [--seed S] [--jobs J] [--keep DIR]\n";
            return 2;
        }
    }
    if (game.empty() || assets.empty() || !fs::is_directory(assets / "scenes")) {
        std::cerr << "atalaya_mutantes: --game and --assets (a folder with scenes/) are needed\n";
        return 2;
    }
    const fs::path raiz = fs::temp_directory_path() / ("atalaya_mutantes_" + std::to_string(::getpid()));
    fs::create_directories(raiz);
    // A battle that builds a tower and a hut and recruits, so that more templates are made.
    const fs::path guion = raiz / "guion.txt";
    std::ofstream(guion) << "5 press espacio1\n6 press comprar_casucha\n8 press espacio4\n9 press comprar_arqueros\n"
                            "12 press casucha_boton\n13 press boton2\n14 click 450 750\nauto-next\n";
    const auto& ms = mutaciones();
    std::atomic<long long> siguiente{0};
    std::atomic<int> malas{0};
    std::vector<long long> por_tipo(ms.size()), refusadas(ms.size());
    std::mutex m;
    auto trabaja = [&] {
        for (long long i; (i = siguiente++) < count;) {
            Rng r(static_cast<std::uint64_t>(seed) * 1000003ull + static_cast<std::uint64_t>(i));
            const std::size_t k = static_cast<std::size_t>(i) % ms.size();
            const fs::path dir = raiz / std::to_string(i);
            std::string que;
            Resultado res;
            try {
                Copia c = copia(assets, dir);
                que = ms[k].haz(c, r);
                res = juega(game, dir, guion);
            } catch (const std::exception& e) {
                res.code = 3;
                res.err = std::string("the fuzzer itself: ") + e.what();
            }
            const std::string mal = falla(res);
            {
                std::lock_guard<std::mutex> g(m);
                ++por_tipo[k];
                refusadas[k] += res.code == 2;
                if (!mal.empty()) {
                    ++malas;
                    std::cerr << "mutation " << i << " (" << ms[k].nombre << ", " << que << "): " << mal << "\n" << res.err << "\n";
                    if (!keep.empty()) {
                        fs::create_directories(keep);
                        fs::copy(dir, keep / std::to_string(i), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
                    }
                }
            }
            fs::remove_all(dir);
        }
    };
    std::vector<std::thread> hilos;
    for (unsigned j = 0; j < jobs; ++j) hilos.emplace_back(trabaja);
    for (auto& h : hilos) h.join();
    fs::remove_all(raiz);
    std::cout << count << " mutations of " << ms.size() << " kinds:";
    for (std::size_t k = 0; k < ms.size(); ++k) std::cout << ' ' << ms[k].nombre << ' ' << refusadas[k] << '/' << por_tipo[k];
    std::cout << " (refused/played); " << malas << " failed\n";
    return malas ? 1 : 0;
}
