// Draws the summary of a grouping run (the document `grouper group --summary FILE.json`
// writes) as charts inside `element`: the spells and episodes by outcome, each mode's
// totals, and bar charts of HRG frequencies, grouping method flags, error reasons and
// unbundled HRGs. Each chart is a section with data-chart="<name>", each of its bars a row
// with data-label and data-count, so that a page or a test can read the numbers back.
// Damage a spreadsheet did to the extract, when the summary found any, is listed first.
// Each chart's title is a heading of `headingLevel` (2 unless given), for a page that puts
// the report under headings of its own. Uses nothing but the DOM, styling through its style
// properties, never style attributes or elements, which a page's policy may refuse;
// defines nothing but this function.
function renderSummaryReport(element, summary, headingLevel) {
  "use strict";
  const MAX_BARS = 40;
  const OUTCOMES = [
    ["grouped", "grouped", "#2e7d32"],
    ["groupedWithErrors", "grouped with errors", "#f9a825"],
    ["notGrouped", "not grouped", "#c62828"],
    ["unreadable", "unreadable", "#616161"],
  ];

  function make(tag, attributes, text) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function percent(share) {
    return (100 * share).toFixed(1) + "%";
  }

  function section(name, title, note) {
    const box = make("section", { "data-chart": name, class: "summary-chart" });
    box.style.margin = "1.5rem 0";
    box.appendChild(make("h" + (headingLevel || 2), {}, title)).style.fontSize = "1.1rem";
    if (note) box.appendChild(make("p", {}, note)).style.color = "#555";
    element.appendChild(box);
    return box;
  }

  // One bar a row: the label, a bar as long as the count against the largest (the largest
  // 300px wide, less in a narrow window), the count.
  function bars(box, rows, color) {
    const table = make("table");
    table.style.borderCollapse = "collapse";
    const largest = rows.reduce((most, row) => Math.max(most, row.count), 0) || 1;
    for (const row of rows.slice(0, MAX_BARS)) {
      const line = make("tr", { "data-row": "", "data-label": row.label, "data-count": String(row.count) });
      line.appendChild(make("td", {}, row.label)).style.paddingRight = "0.8rem";
      const cell = line.appendChild(make("td"));
      const bar = cell.appendChild(make("div", { class: "summary-bar" }));
      bar.style.background = row.color || color;
      bar.style.height = "0.9rem";
      bar.style.width = "max(1px, calc(min(300px, 25vw) * " + row.count / largest + "))";
      const count = line.appendChild(make("td", { class: "summary-count" }, String(row.count)));
      count.style.textAlign = "right";
      count.style.paddingLeft = "0.6rem";
      if (row.share !== undefined) {
        const share = line.appendChild(make("td", {}, percent(row.share)));
        share.style.color = "#555";
        share.style.paddingLeft = "0.6rem";
      }
      table.appendChild(line);
    }
    if (rows.length > MAX_BARS) {
      box.appendChild(make("p", {}, "The " + MAX_BARS + " most frequent of " + rows.length + " are shown."));
    }
    if (rows.length === 0) box.appendChild(make("p", {}, "None."));
    box.appendChild(table);
  }

  function outcomeRows(counts, prefix) {
    return OUTCOMES.map(([key, label, color]) => ({ label: prefix + label, count: counts[key], color: color }));
  }

  function codeRows(table, codeName) {
    return table.map((entry) => ({
      label: entry.mode + " " + entry[codeName] + (entry.text ? " " + entry.text : ""),
      count: entry.count,
      share: entry.share,
    }));
  }

  element.textContent = "";
  const damage = summary.spreadsheetDamage || [];
  if (damage.length > 0) {
    const box = section("spreadsheetDamage", "Damage from a spreadsheet");
    const list = box.appendChild(make("ul"));
    for (const entry of damage) {
      list.appendChild(make("li", { "data-field": entry.field, "data-count": String(entry.count) }, entry.advice));
    }
  }
  const totals = section("totals", "Spells and episodes",
      summary.spells.total + " spells, " + summary.episodes.total + " episodes, " +
      summary.output.count + " output " + summary.output.unit);
  bars(totals, outcomeRows(summary.spells, "spells ").concat(outcomeRows(summary.episodes, "episodes ")));

  const modes = section("modes", "Spells by mode");
  const modeRows = [];
  for (const mode of summary.modes) {
    for (const row of outcomeRows(mode.spells, mode.mode + " ")) modeRows.push(row);
  }
  bars(modes, modeRows);

  bars(section("hrgs", "HRG frequencies", "Share of the mode's HRGs."), codeRows(summary.hrgs, "hrg"), "#1565c0");
  bars(section("groupingMethodFlags", "Grouping method flags"),
       codeRows(summary.groupingMethodFlags, "flag"), "#6a1b9a");
  bars(section("errors", "Error reasons"),
       summary.errors.map((error) => ({
         label: error.field + " " + error.message, count: error.count, share: error.share,
       })), "#c62828");
  bars(section("unbundledHrgs", "Unbundled HRGs"), codeRows(summary.unbundledHrgs, "hrg"), "#00838f");
}
