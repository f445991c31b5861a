// Runs one of the default page's scripts (templates/default/src) under Node and returns what
// it hands over when `module` exists: its plain functions, without the page. The names shared
// with the program ("@kName@") are filled in from thumbnails/page_names.h, as the build does.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function sharedNames() {
  const header = fs.readFileSync(path.join(root, 'thumbnails/page_names.h'), 'utf8');
  const names = new Map();
  for (const [, key, value] of header.matchAll(/inline constexpr char16_t (k[A-Za-z]+)\[\] = u"([^"]*)"/g)) {
    names.set(key, value);
  }
  return names;
}

export function loadScript(name) {
  const names = sharedNames();
  const text = fs
    .readFileSync(path.join(root, 'templates/default/src', name), 'utf8')
    .replace(/@(k[A-Za-z]+)@/g, (all, key) => {
      if (!names.has(key)) throw new Error(`${name}: ${all} is not in page_names.h`);
      return names.get(key);
    });
  const module = { exports: {} };
  // A classic script, as in the page: its own "use strict" and nothing of this module's scope.
  new Function('module', text)(module);
  return module.exports;
}
