// Parses every T-SQL statement that the tests of the SQL Server code wrote to
// the corpus folder with an independent parser (sqlparser-rs, MsSql dialect).
// SQL Server does not run on these machines; this catches statements that are
// not T-SQL at all (a missing comma, an unbalanced quote, a stray keyword).
//
// Usage: node check-corpus.mjs <corpus folder>
// Corpus files hold statements separated by lines reading "-- <statement>".
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { init, parse } from '@guanmingchiu/sqlparser-ts';

// Constructs of T-SQL that this parser does not read, each rewritten or
// skipped so that the rest of the statement is still checked.
const allowances = [
  {
    why: 'the filegroup clause of CREATE TABLE',
    rewrite: (s) => s.replace(/\)\s*On\s*\[PRIMARY\]\s*$/i, ')'),
  },
  {
    why: 'T-SQL changes a column type with "ALTER COLUMN name type [COLLATE c]"; the parser knows only SET DATA TYPE, without a collation',
    rewrite: (s) =>
      s
        .replace(/\bALTER\s+COLUMN\s+(\w+)\s+(?!SET\b|DROP\b)/i, 'ALTER COLUMN $1 SET DATA TYPE ')
        .replace(/(\bSET DATA TYPE\b[^\n]*?)\s+COLLATE\s+\w+\s*$/i, '$1'),
  },
  {
    why: 'the options of a cursor declaration (READ_ONLY, FAST_FORWARD, ...); the parser reads "DECLARE c CURSOR FOR"',
    rewrite: (s) => s.replace(/\b(DECLARE\s+\w+\s+CURSOR)\b[\w\s]*?\bFOR\b/i, '$1 FOR'),
  },
  {
    why: 'FETCH ... INTO several variables; the parser reads one, the structural check of the C++ tests checks them all',
    rewrite: (s) => s.replace(/(\bFETCH\b[\s\S]*?\bINTO\s+@\w+)(\s*,\s*@\w+)+/i, '$1'),
  },
  {
    why: 'batches separate statements by line breaks, not semicolons: SET DATEFORMAT starts every import script',
    split: true,
  },
  {
    why: 'an IF whose BEGIN and END stand on lines of their own holds statements on lines of their own; the block is one statement to the parser, so it is not split inside',
    keepBlocks: true,
  },
  {
    why: 'an IF or ELSE without BEGIN that holds no statement of its own governs the one statement on the next line; the two are one statement to the parser',
    keepBranches: true,
  },
];
const keepBlocks = allowances.some((a) => a.keepBlocks);
const keepBranches = allowances.some((a) => a.keepBranches);
// Statements the parser cannot read at all; they are checked as exact text by
// the C++ tests instead.
const skipped = [
  { why: 'TRY/CATCH blocks of the error-trapping wrapper', test: (s) => /\bBEGIN\s+TRY\b/i.test(s) },
  {
    why: 'ALTER INDEX ... ON ... REBUILD, which enables a disabled index; the parser reads only ALTER INDEX ... RENAME',
    test: (s) => /^\s*ALTER\s+INDEX\s+\w+\s+ON\s+\w+\s+REBUILD\s*$/i.test(s),
  },
];

// T-SQL also lets "Declare @T DateTime  Set @T = '…' Select …" stand on one
// line; the parser wants them apart. Splits such a line before SET, SELECT,
// INSERT or UPDATE outside quotes and parentheses.
function splitDeclareLine(line) {
  if (!/^\s*DECLARE\b/i.test(line)) return [line];
  const out = [];
  let start = 0;
  let depth = 0;
  let quoted = false;
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (c === "'") quoted = !quoted;
    else if (!quoted && c === '(') depth++;
    else if (!quoted && c === ')') depth--;
    else if (!quoted && depth === 0 && /\s/.test(c) && /^\s+(SET|SELECT|INSERT|UPDATE)\b/i.test(line.slice(i))) {
      out.push(line.slice(start, i));
      while (i < line.length && /\s/.test(line[i])) i++;
      start = i;
      i--;
    }
  }
  out.push(line.slice(start));
  return out;
}

// Whether an IF or ELSE line holds the statement it governs ("IF @A = '' SET
// @A = 'B'", "IF @G = 1 BEGIN … END ELSE BEGIN … END"): a statement keyword
// outside quotes and parentheses after the condition.
function holdsItsStatement(line) {
  let flat = '';
  let depth = 0;
  let quoted = false;
  for (const c of line) {
    if (c === "'") quoted = !quoted;
    else if (!quoted && c === '(') depth++;
    else if (!quoted && c === ')') depth--;
    else if (!quoted && depth === 0) flat += c;
  }
  return /\b(SET|INSERT|UPDATE|DELETE|SELECT|DECLARE|EXEC|EXECUTE|BEGIN|RETURN|PRINT|CREATE|ALTER|DROP|TRUNCATE)\b/i.test(
    flat.replace(/^\s*(IF|ELSE)\b/i, ''),
  );
}

function pieces(statement) {
  // A script of several statements on separate lines: every line that begins
  // a statement starts a piece, except the SELECT that feeds an INSERT.
  const starts = /^(SET|INSERT|UPDATE|DELETE|SELECT|DECLARE|IF|EXEC|CREATE|ALTER|DROP|WITH|TRUNCATE|OPEN|FETCH|CLOSE|DEALLOCATE)\b/i;
  const lines = statement
    // "SET DATEFORMAT DMY" may share its line with the statement it prepares.
    .replace(/^(\s*SET\s+DATEFORMAT\s+\w+)[ \t]+(?=\S)/gim, '$1\n')
    .split(/\r\n|\n|\r/)
    .flatMap(splitDeclareLine);
  const out = [];
  let current = [];
  let depth = 0; // BEGIN ... END lines still open
  let branch = false; // the next statement line is an IF's or ELSE's own
  const text = () => current.join('\n');
  for (const line of lines) {
    const trimmed = line.trim();
    const feedsInsert = /^SELECT\b/i.test(trimmed) && /^\s*INSERT\b/i.test(text()) && !/\b(SELECT|VALUES)\b/i.test(text());
    const governed = branch && starts.test(trimmed);
    // The query of a cursor declaration, on the lines after its FOR.
    const feedsCursor = /^SELECT\b/i.test(trimmed) && /^\s*DECLARE\s+\w+\s+CURSOR\b[\s\S]*\bFOR\s*$/i.test(text());
    if (starts.test(trimmed) && !feedsInsert && !feedsCursor && !governed && depth === 0 && text().trim() !== '') {
      out.push(text());
      current = [];
    }
    current.push(line);
    if (keepBranches && trimmed !== '' && !trimmed.startsWith('--'))
      // An END also closes whatever IF or ELSE inside its block was still waiting.
      branch = /^(IF|ELSE)\b/i.test(trimmed) ? !holdsItsStatement(trimmed) : /^(BEGIN|END)$/i.test(trimmed) ? false : governed ? false : branch;
    if (keepBlocks && /^BEGIN$/i.test(trimmed)) depth++;
    else if (keepBlocks && depth > 0 && /^END$/i.test(trimmed)) depth--;
  }
  if (text().trim() !== '') out.push(text());
  return out;
}

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node check-corpus.mjs <corpus folder>');
  process.exit(2);
}
await init();
let checked = 0;
let skippedCount = 0;
const failures = [];
let files = [];
try {
  files = readdirSync(folder).filter((f) => f.endsWith('.sql'));
} catch {
  files = [];
}
for (const file of files) {
  const text = readFileSync(join(folder, file), 'utf8');
  for (const statement of text.split(/^-- <statement>\r?\n/m)) {
    if (statement.trim() === '') continue;
    if (skipped.some((k) => k.test(statement))) {
      skippedCount++;
      continue;
    }
    for (let piece of pieces(statement)) {
      for (const a of allowances) if (a.rewrite) piece = a.rewrite(piece);
      checked++;
      try {
        parse(piece, 'mssql');
      } catch (e) {
        failures.push(`${file}: ${String(e.message || e)}\n${piece}`);
      }
    }
  }
}
for (const f of failures) console.error(`REJECTED ${f}\n`);
console.log(`T-SQL check: ${checked - failures.length} statements parsed, ${failures.length} rejected, ${skippedCount} left to the exact-text tests`);
if (checked === 0) {
  console.error('no T-SQL statements were collected');
  process.exit(1);
}
process.exit(failures.length ? 1 : 0);
