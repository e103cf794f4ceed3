#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

/// `houseshatter --validate`: finds the set-up faults that would stop a level at play time
/// (a scene that does not load, a break animation's repeated part or part without a collider,
/// a contact breakable without an outline, a designer call to a method its target lacks) and
/// the wiring that does nothing: an event channel raised in a scene that nothing there listens
/// to, or listened to and never raised.
class ContentValidator {
public:
    struct Fault {
        /// The scene file as the build list names it, relative to the content folder.
        std::string scene;
        /// Path of names from the scene root ("Sofa/Back"); empty when the scene does not load.
        std::string object;
        std::string message;
    };

    /// Loads each scene into a throwaway scene (nothing wakes or plays) and lists its faults,
    /// in scene order. `scenes` are paths the current asset database can open; a runtime is
    /// made for the check when none exists.
    static std::vector<Fault> Check(const std::vector<std::string>& scenes,
                                    const std::filesystem::path& assets);
    /// The event channels of each scene that is raised and not listened to, or listened to and
    /// not raised, named at the first object that raises or listens to it. A channel counts as
    /// raised wherever a designer field or a designer call's argument names it (the hooks of an
    /// animator's states included), except a listener's own channel. Scenes that do not load
    /// are left to Check.
    static std::vector<Fault> CheckWiring(const std::vector<std::string>& scenes,
                                          const std::filesystem::path& assets);

    /// Checks every scene of `assets`/build_list.json as Check and CheckWiring do and writes
    /// one line per fault, then a summary, to `out`. Returns 0 when nothing was found, 1
    /// otherwise (a broken build list included).
    static int Run(const std::filesystem::path& assets, std::ostream& out);

    /// "<scene>: object '<object>': <message>", or the load error when the scene did not load.
    static std::string Describe(const Fault& fault);
};
