// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The node types a template can hold, each read through a table of its properties. A row
// names the keys one property takes, reads them from the template (refusing what is wrong,
// with messages that name the file, the node and the field) and sets what it read on every
// node made from the record: a new property of a node type is one row.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/nodes.hpp"
#include "engine/templates.hpp"

namespace engine {

class Reader;

// One node of a parsed template.
struct TemplateRecord {
    int parent = -1;
    int owner = 0;  // index of the record that roots this node's template instance
    NodeType type = NodeType::Node;
    std::string name;
    std::string logic;
    std::function<std::unique_ptr<Node>()> factory;  // the logic's class, if any
    std::unique_ptr<Node> (*make)() = nullptr;       // else the type's
    std::string where;  // "file: node 'a/b'" for messages

    // The keys every node takes, instances included, where they override what the instanced
    // template's root says.
    bool has_position = false, has_scale = false, has_rotation = false, has_opacity = false, has_tint = false;
    Vec2 position{}, scale{1, 1};
    double rotation = 0.0, opacity = 1.0;
    Color tint{};
    bool visible = true;
    bool y_sort = false;
    int z = 0;
    std::vector<std::string> groups;
    PauseMode pause = PauseMode::Inherit;

    // What the properties of its type set on the node, in the order of the type's rows.
    std::vector<std::function<void(Node&)>> sets;
    // What the library and its checks read of those properties.
    std::vector<const Picture*> pictures;
    CallTarget call, call2;  // press / enter / timeout, and exit
    std::shared_ptr<const std::map<std::string, Animation>> animations;
    std::vector<std::pair<std::string, std::string>> samples;  // sample name, file
};

// What a row reads with.
struct PropertyReading {
    const Reader& r;
    TemplateRecord& rec;
    const LogicRegistry::Entry* kind;  // the node's logic, if any
    const LogicRegistry& registry;     // the collision layers by name
    TemplateLibrary& library;          // the pictures and sounds the node names
    const std::string& where;
};

struct PropertyRow {
    std::vector<std::string> keys;
    std::function<void(PropertyReading&)> read;  // reads the keys and adds to the record's sets
};

struct NodeSchema {
    NodeType type;
    std::unique_ptr<Node> (*make)();  // a node of the type, for a record without logic
    std::vector<PropertyRow> rows;
    std::vector<std::string> keys;  // every key of the rows
};

// The type a template names ("sprite"), or nullptr.
const NodeSchema* schema_named(const std::string& type);
// Reads the properties of the node type into the record, row after row.
void read_properties(const NodeSchema& schema, PropertyReading& reading);

// The keys every node takes, beside those of its type.
const std::vector<std::string>& common_keys();
void read_common(const Reader& r, TemplateRecord& rec);
void apply_common(const TemplateRecord& rec, Node& n);

}  // namespace engine
