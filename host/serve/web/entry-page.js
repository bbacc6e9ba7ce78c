// The entry page of the grouping service. Everything on it comes from the service at run
// time: the modes and their fields from GET /schema, the accepted codes of each field from
// GET /values, the texts of error HRGs from GET /text. A case is a spell with its episodes
// (or days); grouping sends it to POST /group as one request and shows the answer beside
// the fields it names and, when "Show why" is ticked, the grouping trace of each part. A
// whole file is sent to POST /group as it is, its grouped output offered for download and
// its summary drawn by the report renderer of grouper group --report (/summary-report.js).
"use strict";

(() => {
  const state = {
    modes: [],            // the schema's mode objects, in schema order
    mode: null,           // the chosen mode object
    values: new Map(),    // "MODE FIELD" -> id of its datalist, or "" when it has none
    texts: new Map(),     // error HRG code -> promise of its text ("" for none)
    drafts: new Map(),    // mode name -> { spell, records }: what was typed, kept while away
    errorCount: 0,        // for the ids of error messages
    fileRun: null,        // the AbortController of the file being grouped
    lastRun: null,        // the file grouped last, for its report
    reportRun: null,      // the AbortController of the summary being counted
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

  // A request the service did not answer (status 0) or refused (its status and reason).
  class ServiceError extends Error {
    constructor(status, reason) {
      super(reason);
      this.status = status;
    }
  }

  // `fetch`, with a service that cannot be reached as a ServiceError of status 0.
  async function reach(url, options) {
    try {
      return await fetch(url, options);
    } catch (failure) {
      if (failure.name === "AbortError") throw failure;
      throw new ServiceError(0, failure.message);
    }
  }

  const parsedOrNull = (text) => {
    try {
      return JSON.parse(text);
    } catch (ignored) {
      return null;
    }
  };

  // The ServiceError of a refused answer, with the reason the service gave.
  async function refusal(response) {
    const body = parsedOrNull(await response.text().catch(() => ""));
    return new ServiceError(response.status, body && body.Error ? body.Error : `status ${response.status}`);
  }

  async function fetchJson(url, options) {
    const response = await reach(url, options);
    if (!response.ok) throw await refusal(response);
    let text = "";
    try {
      text = await response.text();
    } catch (failure) {
      throw new ServiceError(0, failure.message);
    }
    return { body: parsedOrNull(text), text };
  }

  // One sentence on what went wrong in grouping `thing` ("the case", "the file") and what
  // to do about it.
  function failureSentence(failure, thing) {
    if (!(failure instanceof ServiceError)) return `Grouping ${thing} failed: ${failure.message}.`;
    const reason = failure.message.replace(/\.$/, "");
    if (failure.status === 0) {
      return `The grouping service at ${location.host} is not answering, so ${thing} was not grouped: ` +
        "check that grouper serve is still running (start it again if it stopped), then group again.";
    }
    if (failure.status === 413) {
      return `The service refused ${thing} because ${reason}: split it into smaller files, ` +
        "or start grouper serve with a larger --max-body.";
    }
    if (failure.status >= 500) {
      return `The service failed on ${thing} (${reason}): group again, and if it fails again ` +
        "restart grouper serve and read what it printed.";
    }
    return `The service refused ${thing} (${reason}): correct it and group again.`;
  }

  function showMessage(text) {
    const box = byId("page-message");
    box.textContent = text;
    box.hidden = !text;
  }

  // ---- what the items mean, in words: the schema names the fields but does not describe them ----

  const ITEM_WORDS = {
    Id: "Identifier",
    PROCODET: "Provider code",
    Age: "Age in years",
    SEX: "Sex",
    CLASSPAT: "Patient classification",
    ADMISORC: "Admission source",
    ADMIMETH: "Admission method",
    DISDEST: "Discharge destination",
    DISMETH: "Discharge method",
    EpiDur: "Episode length in days",
    MAINSPEF: "Main specialty",
    TRETSPEF: "Treatment function",
    NEOCARE: "Neonatal level of care",
    Diagnosis: "Diagnoses, primary first",
    Procedure: "Procedures, main first",
    CRITICALCAREDAYS: "Critical care days",
    REHABILITATIONDAYS: "Rehabilitation days",
    SPCDAYS: "Specialist palliative care days",
    FIRSTATT: "First or follow-up attendance",
    AEPatGroup: "Emergency patient group",
    Invest: "Investigations",
    Treat: "Treatments",
    ACC_CCUF: "Critical care unit function",
    BCSD: "Basic cardiovascular support days",
    ACSD: "Advanced cardiovascular support days",
    BRSD: "Basic respiratory support days",
    ARSD: "Advanced respiratory support days",
    RSD: "Renal support days",
    NSD: "Neurological support days",
    DSD: "Dermatological support days",
    LSD: "Liver support days",
    CCL2D: "Days at critical care level 2",
    CCL3D: "Days at critical care level 3",
    CC_Start_Date: "Critical care start date",
    CC_Discharge_Date: "Critical care discharge date",
    PCC_CCUF: "Paediatric critical care unit function",
    NCC_CCUF: "Neonatal critical care unit function",
    CCDate: "Date of the care day",
    DISDATE: "Discharge date",
    Age_days: "Age in days",
    GestLen: "Gestation length in weeks",
    PerWt: "Weight in kilograms",
    CCAC: "Critical care activity codes",
    RenalMod: "Dialysis modality",
    RenalSite: "Where dialysis takes place",
    RenalAccess: "Vascular access",
    HBV: "Hepatitis B status",
    HCV: "Hepatitis C status",
    HIV: "HIV status",
    // what the answer writes
    HRG: "HRG",
    GroupingMethodFlag: "How the HRG was chosen",
    DGVP: "Dominant procedure",
    PDiag: "Primary diagnosis",
    SDiag: "Secondary diagnoses",
    EpiCount: "Number of episodes",
    PBC: "Programme budgeting category",
    UnbundledHRG: "Unbundled HRGs",
    SpellSSC: "Specialised service codes of the spell",
    SSC: "Specialised service codes",
    BP: "Best practice codes",
    SpellReportFlag: "Episode that reports the spell",
    ALT_HRG: "Alternative HRG",
    Calc_CC_Days: "Critical care days counted",
    Flag: "Implausible day counts",
  };

  // The words for an item, or "" for one the table does not know.
  const itemWords = (name) => (Object.hasOwn(ITEM_WORDS, name) ? ITEM_WORDS[name] : "");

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

  const capitalised = (text) => `${text[0].toUpperCase()}${text.slice(1)}`;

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

  // A list this short is also shown beside its field, so that the choice is seen at once.
  const kShortList = 12;
  const noValues = { id: "", codes: [] };

  // The field's accepted codes and the id of their datalist ("" for none), fetched once.
  async function valuesFor(mode, field) {
    const key = `${mode.Name} ${field.Name}`;
    if (state.values.has(key)) return state.values.get(key);
    let values = noValues;
    try {
      const url = `/values?mode=${encodeURIComponent(mode.Name)}&field=${encodeURIComponent(field.Name)}`;
      const { body } = await fetchJson(url);
      if (body.Codes.length > 0) {
        values = { id: `values-${mode.Name}-${field.Name}`, codes: body.Codes };
        const list = make("datalist", { id: values.id });
        const options = document.createDocumentFragment();
        for (const code of body.Codes) options.append(make("option", { value: code }));
        list.append(options);
        byId("datalists").append(list);
      }
    } catch (failure) {
      values = noValues;  // suggestions are a help, not a need
    }
    state.values.set(key, values);
    return values;
  }

  const knownValues = (mode, field) => state.values.get(`${mode.Name} ${field.Name}`) || noValues;

  // Offers the field's codes in `box`: a datalist on each input, and a short list in words.
  function offerValues(box, values) {
    if (!values.id) return;
    for (const input of box.querySelectorAll("input")) input.setAttribute("list", values.id);
    if (values.codes.length > kShortList || box.querySelector(".allowed")) return;
    const hint = make("div", { className: "allowed hint", id: `${box.dataset.id}-allowed`,
      textContent: `One of: ${values.codes.join(", ")}` });
    box.append(hint);
    for (const input of box.querySelectorAll("input")) describeBy(input, hint.id, "hint");
  }

  async function attachValues(mode) {
    for (const field of inputFields(mode)) {
      const values = await valuesFor(mode, field);
      if (!values.id || state.mode !== mode) continue;
      for (const box of document.querySelectorAll(`#records .field[data-field="${field.Name}"]`)) {
        offerValues(box, values);
      }
    }
  }

  // Adds `id` to what describes `input`: a hint stays, an error goes when errors are cleared.
  function describeBy(input, id, kind) {
    if (kind === "hint") input.dataset.hints = [input.dataset.hints, id].filter(Boolean).join(" ");
    const ids = new Set((input.getAttribute("aria-describedby") || "").split(" ").filter(Boolean));
    ids.add(id);
    input.setAttribute("aria-describedby", [...ids].join(" "));
  }

  function undescribeErrors(input) {
    if (input.dataset.hints) input.setAttribute("aria-describedby", input.dataset.hints);
    else input.removeAttribute("aria-describedby");
    input.removeAttribute("aria-invalid");
  }

  // ---- the form ----

  // An input of the field; `suggest`: whether it offers the codes of the field's list,
  // which the mode checks the episodes' fields against, not the spell's.
  function valueInput(field, value, suggest) {
    const input = make("input", { type: isDate(field) ? "date" : "text", spellcheck: false });
    const datalist = suggest ? knownValues(state.mode, field).id : "";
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
    input.setAttribute("aria-label", `${itemWords(field.Name) || field.Name} (${field.Name})`);
    const remove = make("button", { type: "button", className: "remove-entry", textContent: "\u00d7",
      title: "Remove this entry", "aria-label": `Remove this ${field.Name} entry` });
    const entry = make("div", { className: "entry" }, input, remove);
    remove.addEventListener("click", () => entry.remove());
    return entry;
  }

  // The label of a field: its meaning in words beside its code; an identifier says whose.
  function fieldLabel(field, id, recordIndex) {
    let words = itemWords(field.Name);
    if (field.Name === "Id") words = recordIndex === "spell" ? "Spell identifier" : `${capitalised(recordNoun(state.mode))} identifier`;
    const label = make("label", { htmlFor: id });
    if (words) label.append(make("span", { className: "words", textContent: words }), " ");
    label.append(make("code", { className: "item-code", textContent: field.Name }));
    return label;
  }

  function fieldBox(field, value, recordIndex) {
    const id = `f-${recordIndex}-${field.Name}`;
    const suggest = recordIndex !== "spell";
    const box = make("div", { className: "field", data: { field: field.Name, id } }, fieldLabel(field, id, recordIndex));
    if (isTrue(field, "required")) box.classList.add("required");
    if (isList(field)) {
      const entries = make("div", { className: "entries" });
      const values = Array.isArray(value) ? value : [];
      for (const text of values.length > 0 ? values : [""]) entries.append(listEntry(field, text, suggest));
      entries.querySelector("input").id = id;
      const add = make("button", { type: "button", className: "add-entry", textContent: `+ ${field.Name}`,
        "aria-label": `Add a ${field.Name} entry` });
      add.addEventListener("click", () => {
        const entry = listEntry(field, "", suggest);
        entries.append(entry);
        const hint = box.querySelector(".allowed");
        if (hint) describeBy(entry.querySelector("input"), hint.id, "hint");
        entry.querySelector("input").focus();
      });
      box.append(entries, add);
    } else {
      const input = valueInput(field, typeof value === "string" ? value : "", suggest);
      input.id = id;
      if (isTrue(field, "required")) input.setAttribute("aria-required", "true");
      box.append(input);
    }
    if (suggest) offerValues(box, knownValues(state.mode, field));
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
        `${capitalised(noun)} ${index + 1}`;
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
    const fieldset = make("fieldset", { className: "record", data: { part: "episode", index: String(index), mode: state.mode.Name } },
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
    attachValues(mode);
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
    for (const node of document.querySelectorAll("#case-form input[aria-invalid]")) undescribeErrors(node);
    const summary = byId("error-summary");
    summary.replaceChildren();
    summary.hidden = true;
    for (const node of document.querySelectorAll(".record-hrg")) {
      node.textContent = "";
      node.classList.remove("failed");
    }
  }

  // Puts the error beside the field it names in `fieldset` (at the list entry its Index
  // names), or among the part's own errors when the part has no such field.
  function placeError(fieldset, error) {
    state.errorCount += 1;
    const message = make("div", { className: "field-error", textContent: describeError(error),
      id: `error-${state.errorCount}`,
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
    if (input) {
      input.classList.add("in-error");
      input.setAttribute("aria-invalid", "true");
      describeBy(input, message.id, "error");
    }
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

  const errorsOf = (part) => (Array.isArray(part.Errors) ? part.Errors : []);

  // Whether the spell is one episode that grouped: such a spell's own flag is false by
  // design, and it takes its episode's HRG.
  function isOneGroupedEpisode(answer) {
    const episodes = Array.isArray(answer.Episodes) ? answer.Episodes : [];
    return !answer.Success && errorsOf(answer).length === 0 && episodes.length === 1 && episodes[0].Success === true;
  }

  // What the part's heading says of its outcome, and how it is marked.
  function outcomeOf(part, partName) {
    if (part.Success) return { text: "grouped", className: "success" };
    if (partName === "spell" && isOneGroupedEpisode(part)) {
      return { text: "one episode: the spell takes its episode's HRG", className: "success" };
    }
    return { text: "not grouped", className: "failure" };
  }

  function itemHeading(name) {
    const words = itemWords(name);
    const cell = make("th", { scope: "row" });
    if (words && words !== name) cell.append(make("span", { className: "words", textContent: words }), " ");
    cell.append(make("code", { className: "item-code", textContent: name }));
    return cell;
  }

  function resultPart(title, partName, part) {
    const hrg = typeof part.HRG === "string" ? part.HRG : "";
    const outcome = outcomeOf(part, partName);
    const box = make("div", { className: "result-part", data: { part: partName } },
      make("h3", {}, `${title} `, make("span", { className: `outcome ${outcome.className}`, textContent: outcome.text })));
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
        ...items.map(([name, value]) => make("tr", { data: { item: name } }, itemHeading(name), itemValue(value)))));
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
      parts.push(resultPart(`${capitalised(noun)} ${index + 1} (Id ${episode.Id || ""})`, `episode-${index}`, episode));
      const fieldset = fieldsets[index];
      if (!fieldset) return;
      for (const error of episode.Errors || []) placeError(fieldset, error);
      const badge = fieldset.querySelector(".record-hrg");
      badge.textContent = typeof episode.HRG === "string" ? episode.HRG : "";
      badge.classList.toggle("failed", !episode.Success);
    });
    byId("result-parts").replaceChildren(...parts);
    byId("result").hidden = false;
    announceErrors();
  }

  // Says how many errors the answer placed and moves the focus to the first field in
  // error (to the summary when no field is named), so that no one misses them.
  function announceErrors() {
    const placed = [...byId("case-form").querySelectorAll(".field-error")];
    if (placed.length === 0) return;
    const summary = byId("error-summary");
    const first = byId("case-form").querySelector("input.in-error");
    const lines = placed.slice(0, 5).map((message) => {
      const fieldset = message.closest("fieldset");
      const legend = fieldset.querySelector("legend .record-name") || fieldset.querySelector("legend");
      return make("li", {}, `${legend.textContent.trim()}: ${message.textContent}`);
    });
    if (placed.length > lines.length) lines.push(make("li", {}, `and ${placed.length - lines.length} more`));
    const count = placed.length === 1 ? "1 error" : `${placed.length} errors`;
    summary.replaceChildren(make("p", {}, `The case has ${count}; ${first ? "the first field in error has the focus" : "they are listed below"}.`),
      make("ul", {}, ...lines));
    summary.hidden = false;
    (first || summary).focus();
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
      if (!body || typeof body !== "object") throw new ServiceError(500, "the answer is not JSON");
      byId("raw-answer").textContent = text;
      showAnswer(body);
    } catch (failure) {
      showMessage(failureSentence(failure, "the case"));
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

  // ---- a whole file, grouped by the service as grouper group groups it ----

  const kNewline = 0x0a;
  const kQuote = 0x22;
  const isBlankByte = (byte) => byte === 0x20 || byte === 0x09 || byte === 0x0d || byte === kNewline;

  // Counts the records of CSV or JSON Lines bytes as they stream by: the lines that are not
  // blank, in CSV only line breaks outside quotes ending a row. Keeps its state from one
  // chunk to the next.
  class RecordCounter {
    constructor(csv) {
      this.csv = csv;
      this.quoted = false;
      this.blank = true;  // the current line has nothing but blanks so far
      this.records = 0;
    }

    add(bytes) {
      for (const byte of bytes) {
        if (byte === kNewline && !this.quoted) {
          if (!this.blank) this.records += 1;
          this.blank = true;
        } else {
          if (this.csv && byte === kQuote) this.quoted = !this.quoted;
          if (!isBlankByte(byte)) this.blank = false;
        }
      }
      return this;
    }

    // The records counted, the last line's among them, less a CSV file's header.
    finished() {
      const records = this.records + (this.blank ? 0 : 1);
      return this.csv ? Math.max(0, records - 1) : records;
    }

    // The records complete so far, less a CSV file's header.
    get done() {
      return this.csv ? Math.max(0, this.records - 1) : this.records;
    }
  }

  // "csv" or "jsonl", as grouper group decides: by the name's extension, else by the first
  // byte (a brace or a blank for JSON Lines).
  function fileFormat(name, bytes) {
    const extension = /\.[^./\\]*$/.exec(name.toLowerCase());
    if (extension && extension[0] === ".csv") return "csv";
    if (extension && [".jsonl", ".ndjson", ".json"].includes(extension[0])) return "jsonl";
    return bytes.length === 0 || bytes[0] === 0x7b || isBlankByte(bytes[0]) ? "jsonl" : "csv";
  }

  // The column names of a CSV file's header row.
  function headerNames(bytes) {
    const end = bytes.indexOf(kNewline);
    const line = new TextDecoder().decode(bytes.subarray(0, end < 0 ? bytes.length : end));
    return line.replace(/\r$/, "").split(",").map((name) => name.trim().replace(/^"(.*)"$/, "$1"));
  }

  // The mode whose input fields the header names most of ("Diagnosis_2" names "Diagnosis"),
  // or null when it names none of any mode's.
  function modeOfHeader(names) {
    let best = null;
    let bestScore = 0;
    for (const mode of state.modes) {
      const fields = new Set(inputFields(mode).map((field) => field.Name).filter((name) => name !== "Id"));
      const named = new Set(names.map((name) => (fields.has(name) ? name : name.replace(/_\d+$/, "")))
        .filter((name) => fields.has(name)));
      // More fields named first; of two modes naming as many, the one with fewer left unnamed.
      const score = named.size * 1000 - (fields.size - named.size);
      if (named.size > 0 && score > bestScore) {
        best = mode;
        bestScore = score;
      }
    }
    return best;
  }

  function sizeText(bytes) {
    if (bytes < 1024 * 1024) return `${Math.ceil(bytes / 1024)} KiB`;
    return `${(bytes / (1024 * 1024)).toFixed(1)} MiB`;
  }

  const countText = (count) => count.toLocaleString("en-GB");

  function fileMessage(text) {
    const box = byId("file-message");
    box.textContent = text;
    box.hidden = !text;
  }

  function showProgress(text, done, total) {
    byId("file-progress").hidden = false;
    byId("file-progress-text").textContent = text;
    const bar = byId("file-progress-bar");
    if (total > 0) {
      bar.max = total;
      bar.value = Math.min(done, total);
    } else {
      bar.removeAttribute("value");  // not known yet: an indeterminate bar
    }
  }

  // How the file is sent: its format, the mode for the query (chosen, or for CSV read from
  // the header), or a sentence saying why it cannot be sent. A file over the service's
  // --max-body is refused by the service, whose reason names the limit.
  function filePlan(file, bytes) {
    const format = fileFormat(file.name, bytes);
    let mode = byId("file-mode").value;
    let modeNote = mode ? `mode ${mode}` : "each request's own mode";
    if (!mode && format === "csv") {
      const found = modeOfHeader(headerNames(bytes));
      if (!found) {
        return { problem: `The first row of ${file.name} names no field of any mode, so its mode cannot be read from it: ` +
          "choose the mode of the file, or check that the first row is the header (fields separated by commas)." };
      }
      mode = found.Name;
      modeNote = `mode ${mode}, read from the header`;
    }
    return { format, mode, modeNote };
  }

  // The grouped file, from the answer's stream as it arrives; progress is shown as the
  // service's batches come back.
  async function readGrouped(response, counter, total, name) {
    const reader = response.body.getReader();
    const chunks = [];
    let shownAt = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      counter.add(value);
      if (performance.now() - shownAt > 100) {
        shownAt = performance.now();
        showProgress(`Grouping ${name}: ${countText(counter.done)} of ${countText(total)} records`, counter.done, total);
      }
    }
    return new Blob(chunks, { type: response.headers.get("Content-Type") || "" });
  }

  // The file's name without its extension, for the names of what it gives.
  const baseName = (name) => name.replace(/\.[^.]*$/, "") || "file";

  function offerDownload(run) {
    const link = byId("file-download");
    if (link.href.startsWith("blob:")) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(run.output);
    link.download = `${baseName(run.name)}-grouped.${run.format === "csv" ? "csv" : "jsonl"}`;
    link.textContent = `Download ${link.download}`;
    byId("file-done-text").textContent =
      `${countText(run.records)} records grouped (${run.modeNote}), ${sizeText(run.output.size)}.`;
    byId("file-done").hidden = false;
  }

  // POST /group of the file in the format and mode of its plan; with `summary`, for the
  // summary document of grouping it instead of the grouped file.
  function postFile(file, plan, signal, summary = false) {
    const query = new URLSearchParams();
    if (plan.mode) query.set("mode", plan.mode);
    if (summary) query.set("summary", "json");
    const search = query.toString();
    return reach(`/group${search ? "?" + search : ""}`, { method: "POST", signal, body: file,
      headers: { "Content-Type": plan.format === "csv" ? "text/csv" : "application/x-ndjson" } });
  }

  // The summary document of grouping the run's file, as its text.
  async function fetchSummary(run, signal) {
    const response = await postFile(run.file, run.plan, signal, true);
    if (!response.ok) throw await refusal(response);
    try {
      return await response.text();
    } catch (failure) {
      if (failure.name === "AbortError") throw failure;
      throw new ServiceError(0, failure.message);
    }
  }

  function offerSummary(run, text) {
    const link = make("a", { id: "file-summary-download", className: "button-link",
      href: URL.createObjectURL(new Blob([text], { type: "application/json" })),
      download: `${baseName(run.name)}-summary.json` });
    link.textContent = `Download ${link.download}`;
    return make("p", { id: "file-summary-done" }, link,
      make("span", { className: "hint", textContent: "the summary as grouper group --summary writes it" }));
  }

  // The summary and charts of a grouped file in #file-report (HRG frequencies, grouping
  // method flags, error reasons), drawn by the renderer of grouper group --report from the
  // summary document the service counts for the same file: the file is sent again, with
  // summary=json. A file grouped after it abandons it.
  async function showFileReport(run) {
    state.lastRun = run;
    const controller = new AbortController();
    state.reportRun = controller;
    const box = byId("file-report");
    const old = byId("file-summary-download");
    if (old) URL.revokeObjectURL(old.href);
    box.replaceChildren(make("p", { className: "hint", textContent: `Counting the summary of ${run.name}\u2026` }));
    box.hidden = false;
    try {
      const text = await fetchSummary(run, controller.signal);
      const charts = make("div", { id: "file-report-charts" });
      renderSummaryReport(charts, JSON.parse(text), 3);
      box.replaceChildren(offerSummary(run, text), charts);
      box.dataset.ready = "true";
    } catch (failure) {
      if (failure.name === "AbortError") return;
      const reason = failure instanceof ServiceError && failure.status === 0
        ? "the grouping service is not answering" : failure.message.replace(/\.$/, "");
      box.replaceChildren(make("p", { id: "file-report-message", role: "alert",
        textContent: `The summary of ${run.name} could not be counted (${reason}); the grouped file is whole. ` +
          "Group the file again for its summary." }));
    } finally {
      if (state.reportRun === controller) state.reportRun = null;
    }
  }

  async function groupFile(file) {
    if (state.fileRun) return;  // one file at a time
    if (state.reportRun) state.reportRun.abort();
    fileMessage("");
    byId("file-done").hidden = true;
    const report = byId("file-report");
    report.hidden = true;
    delete report.dataset.ready;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const plan = filePlan(file, bytes);
    if (plan.problem) {
      fileMessage(plan.problem);
      return;
    }
    const csv = plan.format === "csv";
    const total = new RecordCounter(csv).add(bytes).finished();
    const controller = new AbortController();
    state.fileRun = controller;
    byId("file-stop").hidden = false;
    showProgress(`Sending ${file.name} (${sizeText(file.size)}, ${countText(total)} records, ${plan.modeNote})`, 0, 0);
    try {
      const response = await postFile(file, plan, controller.signal);
      if (!response.ok) throw await refusal(response);
      const counter = new RecordCounter(csv);
      const output = await readGrouped(response, counter, total, file.name);
      const run = { name: file.name, file, plan, format: plan.format, mode: plan.mode, modeNote: plan.modeNote,
        records: counter.finished(), output };
      byId("file-progress").hidden = true;
      offerDownload(run);
      showFileReport(run);
    } catch (caught) {
      byId("file-progress").hidden = true;
      // A stream cut short by the service fails as a TypeError.
      const failure = caught instanceof TypeError ? new ServiceError(0, caught.message) : caught;
      if (failure.name === "AbortError") fileMessage(`Stopped: ${file.name} was not grouped.`);
      else fileMessage(failureSentence(failure, file.name));
    } finally {
      state.fileRun = null;
    }
  }

  function startFileSection() {
    const select = byId("file-mode");
    select.append(...state.modes.map((mode) => make("option", { value: mode.Name, textContent: `${mode.Name}: ${mode.Description}` })));
    const input = byId("group-file");
    input.addEventListener("change", () => {
      const file = input.files[0];
      input.value = "";
      if (file) groupFile(file);
    });
    byId("file-stop").addEventListener("click", () => { if (state.fileRun) state.fileRun.abort(); });
    const zone = byId("drop-zone");
    for (const name of ["dragenter", "dragover"]) {
      zone.addEventListener(name, (event) => {
        event.preventDefault();
        zone.classList.add("dropping");
      });
    }
    zone.addEventListener("dragleave", () => zone.classList.remove("dropping"));
    zone.addEventListener("drop", (event) => {
      event.preventDefault();
      zone.classList.remove("dropping");
      const file = event.dataTransfer.files[0];
      if (file) groupFile(file);
    });
  }

  // ---- start ----

  // Keeps what was typed in the current mode, to be shown again when it is chosen again.
  function keepDraft() {
    if (!state.mode || recordFieldsets().length === 0) return;
    state.drafts.set(state.mode.Name, {
      spell: readRecord(byId("spell-fields"), spellFields(state.mode)),
      records: recordFieldsets().map((fieldset) => readRecord(fieldset, inputFields(state.mode))),
    });
  }

  // Shows `mode`: with what was typed in it before when `fresh`, else for the caller to fill.
  function chooseMode(mode, fresh = true) {
    keepDraft();
    state.mode = mode;
    byId("mode").value = mode.Name;
    if (!fresh) return;
    const draft = state.drafts.get(mode.Name);
    if (draft) renderCase(draft.spell, draft.records);
    else newCase();
  }

  // Enter in a field groups the case, as it would submit a form.
  function groupOnEnter(event) {
    if (event.key !== "Enter" || event.isComposing || event.target.tagName !== "INPUT") return;
    if (event.target.type === "file" || event.target.type === "checkbox") return;
    event.preventDefault();
    groupCase();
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
      byId("case-form").addEventListener("keydown", groupOnEnter);
      chooseMode(state.modes[0]);
      startFileSection();
      const { body: health } = await fetchJson("/health");
      byId("service-status").textContent =
        `${health.Plugin} ${health.Version}: ${health.Modes.length} modes, reference data from ${health.DataFolder}`;
      document.body.dataset.ready = "true";
    } catch (failure) {
      byId("service-status").textContent = "";
      showMessage(failure instanceof ServiceError && failure.status === 0
        ? `The grouping service at ${location.host} is not answering: start grouper serve again, then reload this page.`
        : `The service could not be read (${failure.message}): reload the page, and restart grouper serve if it fails again.`);
    }
  }

  document.addEventListener("DOMContentLoaded", start);
})();
