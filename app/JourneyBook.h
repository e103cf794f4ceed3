#pragma once
#include <string>
#include <vector>

#include "app/Journey.h"

/// The player journeys that the coverage run and the journey tests play on the shipped houses,
/// by name. Each starts on the house it names (the run's --scene) unless it says otherwise.
class JourneyBook {
public:
    struct Entry {
        std::string name;
        /// The build index the journey starts at.
        int scene;
        /// What the player does and meets, for the help text.
        std::string summary;
    };

    static const std::vector<Entry>& Entries();
    /// The named journey's entry; null when there is none of that name.
    static const Entry* Find(const std::string& name);
    /// The named journey's steps, fresh for one play (Find first).
    static std::vector<Journey::Step> Steps(const std::string& name);
    /// "a, b, c": the names, for error messages.
    static std::string Names();
};
