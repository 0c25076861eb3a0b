// Serves a built site folder on 127.0.0.1 (./run.sh --web; the browser test starts its own).
//   node scripts/serve_web.cjs SITE_DIR [PORT]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.png': 'image/png', '.ttf': 'font/ttf', '.data': 'application/octet-stream' };

// Resolves to { server, url }; port 0 takes any free one.
function serve(root, port = 0) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    } catch (e) {
      res.writeHead(400);
      res.end('bad request');
      return;
    }
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    // Always checked with the server: the service worker keeps the offline copy.
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [site, port] = process.argv.slice(2);
  serve(site || 'build-web/site', Number(port || 8080)).then(
    ({ url }) => console.log(`Tether in the browser: ${url}  (Ctrl+C stops)`),
    e => { console.error(`cannot serve on port ${port}: ${e.message}`); process.exit(1); });
}
