// The entry page of the grouping service. Everything on it comes from the service at run
// time: the modes and their fields from GET /schema, the accepted codes of each field from
// GET /values, the texts of error HRGs from GET /text. A case is a spell with its episodes
// (or days); grouping sends it to POST /group as one request and shows the answer beside
// the fields it names and, when "Show why" is ticked, the grouping trace of each part.
"use strict";

(() => {
  const state = {
    modes: [],            // the schema's mode objects, in schema order
    mode: null,           // the chosen mode object
    values: new Map(),    // "MODE FIELD" -> id of its datalist, or "" when it has none
    texts: new Map(),     // error HRG code -> promise of its text ("" for none)
  };

  const byId = (id) => document.getElementById(id);

  // A new element with properties (className, textContent, dataset entries as data, ...)
  // and children.
  function make(tag, props = {}, ...children) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(props)) {
      if (key === "data") Object.assign(node.dataset, value);
      else if (key in node) node[key] = value;
      else node.setAttribute(key, value);
    }
    for (const child of children) {
      if (child !== null && child !== undefined) node.append(child);
    }
    return node;
  }

  async function fetchJson(url, options) {
    const response = await fetch(url, options);
    const text = await response.text();
    let body = null;
    try {
      body = JSON.parse(text);
    } catch (ignored) {
      body = null;
    }
    if (!response.ok) {
      const reason = body && body.Error ? body.Error : `status ${response.status}`;
      throw new Error(`${url}: ${reason}`);
    }
    return { body, text };
  }

  function showMessage(text) {
    const box = byId("page-message");
    box.textContent = text;
    box.hidden = !text;
  }

  // ---- field attributes from the schema ----

  const isTrue = (field, name) => field[name] === "true";
  const isList = (field) => field.Type === "stringarray";
  const isDate = (field) => isTrue(field, "date");

  function inputFields(mode) {
    return mode.InputEpisodeFields;
  }

  // The spell's fields: the schema lists "Id" only.
  function spellFields(mode) {
    return mode.InputSpellFields;
  }

  // What one record of the mode is called: a day where copying advances a date.
  function recordNoun(mode) {
    return inputFields(mode).some((f) => isDate(f) && f.incrementOnCopy) ? "day" : "episode";
  }

  // ---- dates: eight digits, year first, in the request; yyyy-mm-dd in a date input ----

  function toEightDigits(iso) {
    return /^\d{4}-\d{2}-\d{2}$/.test(iso) ? iso.replaceAll("-", "") : iso;
  }

  function toIsoDate(eight) {
    return /^\d{8}$/.test(eight) ? `${eight.slice(0, 4)}-${eight.slice(4, 6)}-${eight.slice(6)}` : "";
  }

  function addDays(eight, days) {
    const iso = toIsoDate(eight);
    if (!iso) return eight;
    const date = new Date(`${iso}T00:00:00Z`);
    date.setUTCDate(date.getUTCDate() + days);
    return date.toISOString().slice(0, 10).replaceAll("-", "");
  }

  // `value` advanced by the field's incrementOnCopy step: days for a date, else a number.
  function increased(field, value) {
    const step = Number(field.incrementOnCopy);
    if (!Number.isFinite(step) || value === "") return value;
    if (isDate(field)) return addDays(value, step);
    const number = Number(value);
    return Number.isFinite(number) ? String(number + step) : value;
  }

  // The next identifier after `id` when it is a number, keeping its width ("01" -> "02").
  function nextId(id) {
    if (!/^\d+$/.test(id)) return "";
    return String(Number(id) + 1).padStart(id.length, "0");
  }

  // ---- allowed values: one datalist per field that the mode checks against a list ----

  async function datalistFor(mode, field) {
    const key = `${mode.Name} ${field.Name}`;
    if (state.values.has(key)) return state.values.get(key);
    let id = "";
    try {
      const url = `/values?mode=${encodeURIComponent(mode.Name)}&field=${encodeURIComponent(field.Name)}`;
      const { body } = await fetchJson(url);
      if (body.Codes.length > 0) {
        id = `values-${mode.Name}-${field.Name}`;
        const list = make("datalist", { id });
        const options = document.createDocumentFragment();
        for (const code of body.Codes) options.append(make("option", { value: code }));
        list.append(options);
        byId("datalists").append(list);
      }
    } catch (failure) {
      id = "";  // suggestions are a help, not a need
    }
    state.values.set(key, id);
    return id;
  }

  async function attachDatalists(mode) {
    for (const field of inputFields(mode)) {
      const id = await datalistFor(mode, field);
      if (!id || state.mode !== mode) continue;
      for (const input of document.querySelectorAll(`#records .field[data-field="${field.Name}"] input`)) {
        input.setAttribute("list", id);
      }
    }
  }

  // ---- the form ----

  // An input of the field; `suggest`: whether it offers the codes of the field's list,
  // which the mode checks the episodes' fields against, not the spell's.
  function valueInput(field, value, suggest) {
    const input = make("input", { type: isDate(field) ? "date" : "text", spellcheck: false });
    const datalist = suggest ? state.values.get(`${state.mode.Name} ${field.Name}`) : "";
    if (datalist) input.setAttribute("list", datalist);
    input.value = isDate(field) ? toIsoDate(value) : value;
    if (isTrue(field, "uppercase")) {
      input.addEventListener("input", () => {
        const at = input.selectionStart;
        input.value = input.value.toUpperCase();
        input.setSelectionRange(at, at);
      });
    }
    return input;
  }

  function listEntry(field, value, suggest) {
    const input = valueInput(field, value, suggest);
    const remove = make("button", { type: "button", className: "remove-entry", textContent: "\u00d7",
      title: "Remove this entry" });
    const entry = make("div", { className: "entry" }, input, remove);
    remove.addEventListener("click", () => entry.remove());
    return entry;
  }

  function fieldBox(field, value, recordIndex) {
    const id = `f-${recordIndex}-${field.Name}`;
    const suggest = recordIndex !== "spell";
    const box = make("div", { className: "field", data: { field: field.Name } },
      make("label", { htmlFor: id, textContent: field.Name }));
    if (isTrue(field, "required")) box.classList.add("required");
    if (isList(field)) {
      const entries = make("div", { className: "entries" });
      const values = Array.isArray(value) ? value : [];
      for (const text of values.length > 0 ? values : [""]) entries.append(listEntry(field, text, suggest));
      entries.querySelector("input").id = id;
      const add = make("button", { type: "button", className: "add-entry", textContent: `+ ${field.Name}` });
      add.addEventListener("click", () => {
        const entry = listEntry(field, "", suggest);
        entries.append(entry);
        entry.querySelector("input").focus();
      });
      box.append(entries, add);
    } else {
      const input = valueInput(field, typeof value === "string" ? value : "", suggest);
      input.id = id;
      if (isTrue(field, "required")) input.setAttribute("aria-required", "true");
      box.append(input);
    }
    return box;
  }

  // The value of a field box: text, or the list of its entries' texts.
  function readField(box, field) {
    const texts = [...box.querySelectorAll("input")].map((input) =>
      isDate(field) ? toEightDigits(input.value) : input.value);
    return isList(field) ? texts : texts[0];
  }

  function readRecord(fieldset, fields) {
    const values = {};
    for (const field of fields) {
      const box = fieldset.querySelector(`.field[data-field="${field.Name}"]`);
      if (box) values[field.Name] = readField(box, field);
    }
    return values;
  }

  function defaultValues(fields) {
    const values = {};
    for (const field of fields) {
      if (isList(field)) values[field.Name] = [];
      else values[field.Name] = field.default !== undefined ? field.default : "";
    }
    return values;
  }

  // The values of a copy of a record: persistOnCopy fields kept (a list only up to its
  // persistOnCopyLimit), incrementOnCopy fields advanced, the others at their defaults.
  function copiedValues(fields, source) {
    const values = defaultValues(fields);
    for (const field of fields) {
      const value = source[field.Name];
      if (value === undefined) continue;
      if (field.Name === "Id") {
        values.Id = nextId(value);
      } else if (isTrue(field, "persistOnCopy")) {
        const limit = Number(field.persistOnCopyLimit);
        values[field.Name] = isList(field) && Number.isInteger(limit) ? value.slice(0, limit) : value;
      } else if (field.incrementOnCopy !== undefined) {
        values[field.Name] = increased(field, value);
      }
    }
    return values;
  }

  function recordFieldsets() {
    return [...byId("records").querySelectorAll("fieldset.record")];
  }

  function renumberRecords() {
    const noun = recordNoun(state.mode);
    recordFieldsets().forEach((fieldset, index) => {
      fieldset.dataset.index = String(index);
      fieldset.querySelector("legend .record-name").textContent =
        `${noun[0].toUpperCase()}${noun.slice(1)} ${index + 1}`;
    });
    const full = recordFieldsets().length >= state.mode.MaxEpisodes;
    const copy = byId("copy-record");
    copy.disabled = full;
    copy.textContent = `Add a copy of the last ${noun}`;
    copy.title = full ? `The mode takes at most ${state.mode.MaxEpisodes} ${noun}(s)` : "";
  }

  function addRecord(values) {
    const fields = inputFields(state.mode);
    const index = recordFieldsets().length;
    const remove = make("button", { type: "button", className: "remove-record", textContent: "Remove" });
    const fieldset = make("fieldset", { className: "record", data: { part: "episode", index: String(index) } },
      make("legend", {}, make("span", { className: "record-name" }), make("span", { className: "record-hrg" })),
      remove,
      make("div", { className: "part-errors" }),
      make("div", { className: "fields" }, ...fields.map((field) => fieldBox(field, values[field.Name], index))));
    remove.addEventListener("click", () => {
      if (recordFieldsets().length > 1) fieldset.remove();
      renumberRecords();
    });
    byId("records").append(fieldset);
    renumberRecords();
    return fieldset;
  }

  function renderCase(spellValues, records) {
    const mode = state.mode;
    const spell = byId("spell-fields");
    spell.querySelector(".part-errors").replaceChildren();
    spell.querySelector(".fields").replaceChildren(
      ...spellFields(mode).map((field) => fieldBox(field, spellValues[field.Name], "spell")));
    byId("records").replaceChildren();
    for (const values of records) addRecord(values);
    byId("mode-description").textContent = mode.Description;
    byId("result").hidden = true;
    attachDatalists(mode);
  }

  function newCase() {
    const fields = inputFields(state.mode);
    const first = defaultValues(fields);
    first.Id = "01";  // the width of the admitted care episode numbers
    renderCase(defaultValues(spellFields(state.mode)), [first]);
  }

  function copyLastRecord() {
    const fieldsets = recordFieldsets();
    if (fieldsets.length >= state.mode.MaxEpisodes) return;
    const fields = inputFields(state.mode);
    const last = readRecord(fieldsets[fieldsets.length - 1], fields);
    addRecord(copiedValues(fields, last));
  }

  // ---- the request ----

  // The record's fields as request members: empty fields and list entries are left out.
  function requestMembers(values) {
    const members = {};
    for (const [name, value] of Object.entries(values)) {
      if (Array.isArray(value)) {
        const entries = value.filter((text) => text !== "");
        if (entries.length > 0) members[name] = entries;
      } else if (value !== "") {
        members[name] = value;
      }
    }
    return members;
  }

  function buildRequest() {
    const mode = state.mode;
    const spell = requestMembers(readRecord(byId("spell-fields"), spellFields(mode)));
    spell.Episodes = recordFieldsets().map((fieldset) => requestMembers(readRecord(fieldset, inputFields(mode))));
    return { Group: mode.Name, Spell: spell };
  }

  // ---- the answer ----

  const isErrorHrg = (text) => typeof text === "string" && /^U[A-Z0-9]{4}$/.test(text);

  function codeText(code) {
    if (!state.texts.has(code)) {
      state.texts.set(code, fetchJson(`/text?code=${encodeURIComponent(code)}`)
        .then(({ body }) => body.Text)
        .catch(() => ""));
    }
    return state.texts.get(code);
  }

  // A line of text for an error entry: `Age is blank`, `RenalMod is invalid (value "XX")`.
  function describeError(error) {
    let text = error.Message.startsWith("is ") ? `${error.Field} ${error.Message}` : `${error.Field}: ${error.Message}`;
    if (error.Value) text += ` (value "${error.Value}")`;
    if (error.Index !== "" && error.Index !== undefined) text += ` at entry ${Number(error.Index) + 1}`;
    return text;
  }

  function clearErrors() {
    for (const node of document.querySelectorAll(".field-error")) node.remove();
    for (const node of document.querySelectorAll(".part-errors")) node.replaceChildren();
    for (const node of document.querySelectorAll(".has-error")) node.classList.remove("has-error");
    for (const node of document.querySelectorAll(".in-error")) node.classList.remove("in-error");
    for (const node of document.querySelectorAll(".record-hrg")) {
      node.textContent = "";
      node.classList.remove("failed");
    }
  }

  // Puts the error beside the field it names in `fieldset` (at the list entry its Index
  // names), or among the part's own errors when the part has no such field.
  function placeError(fieldset, error) {
    const message = make("div", { className: "field-error", textContent: describeError(error),
      data: { field: error.Field, index: error.Index || "", section: error.Section || "" } });
    const box = fieldset.querySelector(`.field[data-field="${CSS.escape(error.Field)}"]`);
    if (!box) {
      fieldset.querySelector(".part-errors").append(message);
      return;
    }
    box.classList.add("has-error");
    const inputs = box.querySelectorAll("input");
    const index = error.Index === "" || error.Index === undefined ? 0 : Number(error.Index);
    const input = inputs[Math.min(index, inputs.length - 1)];
    if (input) input.classList.add("in-error");
    const entry = input ? input.closest(".entry") : null;
    (entry || input || box).after(message);
  }

  // The output items of an answer part: everything but the members every part has and
  // its grouping trace, which the part's "why" shows.
  function outputItems(part) {
    return Object.entries(part).filter(([name]) =>
      !["Id", "Success", "Errors", "Episodes", "Line", "Trace"].includes(name));
  }

  // ---- the "why" of a part: its grouping trace as readable lines ----

  const quoted = (text) => `"${text}"`;

  // "held" or "failed", marked for the eye.
  function heldMark(object) {
    return object.Held
      ? make("span", { className: "held", textContent: "held" })
      : make("span", { className: "failed", textContent: "failed" });
  }

  function traceLine(className, ...children) {
    return make("li", { className }, ...children);
  }

  function conditionLine(condition) {
    let text = condition.Type;
    // A condition that always holds tests nothing of the record.
    if (condition.Type !== "True") {
      if (condition.Item) text += ` ${condition.Item}`;
      text += ` positions ${condition.From}..${condition.To}`;
      if (condition.List) text += ` in ${condition.List}`;
      if (condition.Threshold !== undefined) text += `, threshold ${condition.Threshold}`;
    }
    return traceLine("trace-condition", `${text}: `, heldMark(condition));
  }

  // A rule with its conditions up to the first that failed; within a look-up, the trigger
  // group or candidate it decides.
  function ruleLine(rule) {
    let text = "rule ";
    if (rule.Candidate !== undefined) text = `group ${rule.Group} candidate ${rule.Candidate} (${rule.HRG}) rule `;
    else if (rule.Group !== undefined) text = `group ${rule.Group} trigger rule `;
    text += typeof rule.Rule === "string" ? rule.Rule : "(missing)";
    const line = traceLine("trace-rule", `${text}: `, heldMark(rule));
    const conditions = Array.isArray(rule.Conditions) ? rule.Conditions : [];
    if (conditions.length > 0) line.append(make("ul", { className: "trace-lines" }, ...conditions.map(conditionLine)));
    return line;
  }

  function choiceLine(chosen) {
    if (!chosen || typeof chosen !== "object") {
      return traceLine("chosen none", "chose nothing: no group and candidate held");
    }
    const line = traceLine("chosen", `chose group ${chosen.Group} candidate ${chosen.Candidate}: `,
      make("span", { className: "chosen-hrg", textContent: chosen.HRG }));
    if (chosen.Error) line.append(` (error ${chosen.Error})`);
    return line;
  }

  function lookupLine(lookup) {
    let text = `looked up ${quoted(lookup.Key)} in ${lookup.Grouping} / ${lookup.Field}`;
    if (lookup.GateTriggerField !== undefined) {
      text += ` (gate: ${lookup.GateTriggerField}`;
      if (lookup.GateTriggerPos !== undefined) text += ` at ${lookup.GateTriggerPos}`;
      text += ")";
    }
    if (!lookup.Entry) return traceLine("trace-lookup", `${text}: no entry`);
    const rules = Array.isArray(lookup.Rules) ? lookup.Rules : [];
    return traceLine("trace-lookup", text,
      make("ul", { className: "trace-lines" }, ...rules.map(ruleLine), choiceLine(lookup.Chosen)));
  }

  function writtenValue(write) {
    if (!Array.isArray(write.Values)) return quoted(write.Value);
    return `[${write.Values.map(quoted).join(", ")}]`;
  }

  const listOf = (object, name) => (Array.isArray(object[name]) ? object[name] : []);

  function stepItem(step) {
    const lines = [
      ...listOf(step, "Lookups").map(lookupLine),
      ...listOf(step, "Rules").map(ruleLine),
      ...listOf(step, "Decisions").map((decision) => traceLine("trace-decision", `decided: ${decision}`)),
      ...listOf(step, "Wrote").map((write) => traceLine("trace-write", `wrote ${write.Item} = ${writtenValue(write)}`)),
      ...listOf(step, "ErrorsAdded").map((error) => traceLine("trace-error", `added error ${describeError(error)}`)),
      ...listOf(step, "ErrorsRemoved").map((error) => traceLine("trace-error", `removed error ${describeError(error)}`)),
    ];
    const item = make("li", { className: "trace-step", data: { step: step.Step } },
      make("span", { className: "step-name", textContent: step.Step }));
    if (lines.length > 0) item.append(make("ul", { className: "trace-lines" }, ...lines));
    return item;
  }

  // An expandable "why" for the part's HRG: its trace steps in the order the mode ran them.
  function whyBox(part, hrg) {
    const steps = part.Trace;
    const box = make("details", { className: "why" },
      make("summary", { textContent: hrg ? `Why ${hrg}` : "Why this answer" }));
    if (steps.length === 0) box.append(make("p", { className: "hint", textContent: "No steps ran on this part." }));
    else box.append(make("ol", { className: "trace-steps" }, ...steps.map(stepItem)));
    return box;
  }

  function itemValue(value) {
    const cell = make("td");
    const texts = Array.isArray(value) ? value : [value];
    texts.forEach((text, index) => {
      if (index > 0) cell.append(", ");
      cell.append(make("span", { className: "item-value", textContent: text }));
      if (isErrorHrg(text)) {
        const note = make("span", { className: "code-text", data: { code: text } });
        cell.append(note);
        codeText(text).then((found) => { note.textContent = found; });
      }
    });
    if (texts.length === 0) cell.textContent = "(none)";
    return cell;
  }

  function resultPart(title, partName, part) {
    const hrg = typeof part.HRG === "string" ? part.HRG : "";
    const box = make("div", { className: "result-part", data: { part: partName } },
      make("h3", {}, `${title} `,
        make("span", { className: part.Success ? "success" : "failure", textContent: part.Success ? "grouped" : "not grouped" })));
    if (hrg) {
      const line = make("p", {}, "HRG ", make("span", { className: "hrg", textContent: hrg }));
      if (isErrorHrg(hrg)) {
        const note = make("span", { className: "code-text hrg-text", data: { code: hrg } });
        line.append(note);
        codeText(hrg).then((found) => { note.textContent = found; });
      }
      box.append(line);
    }
    const items = outputItems(part).filter(([name]) => !(hrg && name === "HRG"));
    if (items.length > 0) {
      box.append(make("table", { className: "items" },
        ...items.map(([name, value]) => make("tr", { data: { item: name } }, make("th", { textContent: name }), itemValue(value)))));
    }
    if (part.Errors && part.Errors.length > 0) {
      box.append(make("ul", { className: "errors" }, ...part.Errors.map((error) => make("li", { textContent: describeError(error) }))));
    }
    if (Array.isArray(part.Trace)) box.append(whyBox(part, hrg));
    return box;
  }

  function showAnswer(answer) {
    clearErrors();
    const mode = state.mode;
    const spellSet = byId("spell-fields");
    for (const error of answer.Errors || []) placeError(spellSet, error);
    const parts = [];
    const episodes = answer.Episodes || [];
    const showSpell = !mode.HideSpellOutput || (answer.Errors && answer.Errors.length > 0) || episodes.length === 0;
    if (showSpell) parts.push(resultPart(`Spell ${answer.Id || ""}`, "spell", answer));
    const fieldsets = recordFieldsets();
    const noun = recordNoun(mode);
    episodes.forEach((episode, index) => {
      parts.push(resultPart(`${noun[0].toUpperCase()}${noun.slice(1)} ${index + 1} (Id ${episode.Id || ""})`, `episode-${index}`, episode));
      const fieldset = fieldsets[index];
      if (!fieldset) return;
      for (const error of episode.Errors || []) placeError(fieldset, error);
      const badge = fieldset.querySelector(".record-hrg");
      badge.textContent = typeof episode.HRG === "string" ? episode.HRG : "";
      badge.classList.toggle("failed", !episode.Success);
    });
    byId("result-parts").replaceChildren(...parts);
    byId("result").hidden = false;
  }

  async function groupCase() {
    showMessage("");
    // "Show why" asks for the grouping trace: "Trace" first in the request's root.
    const wanted = byId("show-why").checked ? { Trace: true, ...buildRequest() } : buildRequest();
    const request = JSON.stringify(wanted);
    byId("raw-request").textContent = request;
    byId("raw-answer").textContent = "";
    const button = byId("group-case");
    button.disabled = true;
    try {
      const { body, text } = await fetchJson("/group", {
        method: "POST", headers: { "Content-Type": "application/json" }, body: request });
      byId("raw-answer").textContent = text;
      showAnswer(body);
    } catch (failure) {
      showMessage(`Grouping failed: ${failure.message}`);
    } finally {
      button.disabled = false;
    }
  }

  // ---- saving and loading a case as the request document ----

  function saveCase() {
    const request = buildRequest();
    const blob = new Blob([`${JSON.stringify(request, null, 2)}\n`], { type: "application/json" });
    const link = make("a", { href: URL.createObjectURL(blob),
      download: `case-${request.Spell.Id || request.Group}.json` });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // The record's values from a request object: strings and arrays of strings of the mode's
  // fields; what else it holds is named in `ignored`.
  function valuesOf(object, fields, ignored) {
    const values = {};
    for (const field of fields) values[field.Name] = isList(field) ? [] : "";
    for (const [name, value] of Object.entries(object || {})) {
      const field = fields.find((f) => f.Name === name);
      if (!field) {
        if (!name.startsWith("Episodes")) ignored.add(name);
      } else if (isList(field) && Array.isArray(value)) {
        values[name] = value.filter((text) => typeof text === "string");
      } else if (!isList(field) && typeof value === "string") {
        values[name] = value;
      } else {
        ignored.add(name);
      }
    }
    return values;
  }

  function loadCase(text) {
    const request = JSON.parse(text);
    if (!request || typeof request !== "object" || typeof request.Group !== "string") {
      throw new Error("the file is not a grouping request: it has no \"Group\"");
    }
    const mode = state.modes.find((m) => m.Name.toUpperCase() === request.Group.toUpperCase());
    if (!mode) throw new Error(`the file's mode "${request.Group}" is not one of the service's`);
    chooseMode(mode, false);
    const spell = request.Spell && typeof request.Spell === "object" ? request.Spell : {};
    const ignored = new Set();
    const episodes = [];
    for (const [name, value] of Object.entries(spell)) {
      if (name.startsWith("Episodes") && Array.isArray(value)) episodes.push(...value);
    }
    const records = episodes.slice(0, mode.MaxEpisodes).map((episode) => valuesOf(episode, inputFields(mode), ignored));
    if (records.length === 0) records.push(valuesOf({}, inputFields(mode), ignored));
    renderCase(valuesOf(spell, spellFields(mode), ignored), records);
    if (ignored.size > 0) showMessage(`Left out of the loaded case: ${[...ignored].join(", ")}`);
  }

  // ---- start ----

  function chooseMode(mode, fresh = true) {
    state.mode = mode;
    byId("mode").value = mode.Name;
    if (fresh) newCase();
  }

  async function start() {
    try {
      const { body: schema } = await fetchJson("/schema");
      state.modes = schema.SpellEpisode.Modes;
      const select = byId("mode");
      select.replaceChildren(...state.modes.map((mode) => make("option", { value: mode.Name, textContent: `${mode.Name}: ${mode.Description}` })));
      select.addEventListener("change", () => chooseMode(state.modes.find((m) => m.Name === select.value)));
      byId("copy-record").addEventListener("click", copyLastRecord);
      byId("group-case").addEventListener("click", groupCase);
      byId("new-case").addEventListener("click", () => { showMessage(""); newCase(); });
      byId("save-case").addEventListener("click", saveCase);
      byId("load-case").addEventListener("change", async (event) => {
        const file = event.target.files[0];
        event.target.value = "";
        if (!file) return;
        try {
          showMessage("");
          loadCase(await file.text());
        } catch (failure) {
          showMessage(`The case could not be loaded: ${failure.message}`);
        }
      });
      byId("case-form").addEventListener("submit", (event) => { event.preventDefault(); groupCase(); });
      chooseMode(state.modes[0]);
      const { body: health } = await fetchJson("/health");
      byId("service-status").textContent =
        `${health.Plugin} ${health.Version}: ${health.Modes.length} modes, reference data from ${health.DataFolder}`;
      document.body.dataset.ready = "true";
    } catch (failure) {
      byId("service-status").textContent = "";
      showMessage(`The service could not be read: ${failure.message}`);
    }
  }

  document.addEventListener("DOMContentLoaded", start);
})();
