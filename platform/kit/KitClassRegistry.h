// The class factory: creators of objects by 16-bit class id and by class name.
//
// Each library offers its classes as an ordered array of rows; the program's start-up table
// adds those arrays in a fixed order (never through static initialisers, whose order across
// files is unspecified). The first creator registered for an id (or a name) wins, so the order
// decides which class an id shared by two classes reads back as. Restores consult the active
// registry; a test makes a fresh registry with just the rows it needs and makes it active for
// its scope.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

class KitCollectable;

using KitCreator = KitCollectable* (*)();

struct KitClassRow {
    std::uint16_t id;
    const char* name;
    KitCreator create; // a new default object, or null when the class cannot be made
};

class KitClassRegistry {
public:
    // Registers each row in order under its id and its name.
    void addRows(std::span<const KitClassRow> rows);
    void add(const KitClassRow& row);
    // Unregisters the rows in reverse order; an id or name stays when another row's creator
    // won it.
    void removeRows(std::span<const KitClassRow> rows);

    // A new object of the class, or null when none is registered or its creator gives none.
    KitCollectable* create(std::uint16_t id) const;
    KitCollectable* create(std::string_view name) const;
    bool hasId(std::uint16_t id) const { return byId_.count(id) != 0; }
    bool hasName(std::string_view name) const { return byName_.count(std::string(name)) != 0; }
    std::size_t size() const { return byId_.size(); }

    // The registry that restores consult; an empty one until a registry is made active.
    static KitClassRegistry& active();
    // Makes a registry active (null: the empty one again); it must outlive its activity.
    static void setActive(KitClassRegistry* registry);

    // Makes a registry active for the lifetime of the scope.
    class Scope {
    public:
        explicit Scope(KitClassRegistry& registry);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        KitClassRegistry* previous_;
    };

private:
    std::unordered_map<std::uint16_t, KitCreator> byId_;
    std::unordered_map<std::string, KitCreator> byName_;
};
